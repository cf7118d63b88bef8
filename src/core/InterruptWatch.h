#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace zd {

// Turns Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) into a signal on the main thread,
// so that a program stops what it does and lets go of the puck before it ends, instead of dying
// mid-write with the link still up. The handler only writes a byte to a pipe; everything else
// happens in the event loop that reads it. One watch at a time per process.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;

    bool interrupted() const { return m_interrupted; }

signals:
    void interruptRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_interrupted = false;
};

} // namespace zd
