#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program a test starts and always stops: killed when this object goes (a failed check leaves
// the test function early, and the destructor still runs), and killed by the kernel should the
// test process itself die first, so no run leaves a process behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const QString& program, const QStringList& arguments);
    // Waits (running the event loop) until the program's output holds `text`; false when it
    // exits or `timeoutMs` passes first.
    bool waitForOutput(const QString& text, int timeoutMs = 10000);
    // Everything it wrote so far, standard output and error together.
    QString output();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    void stop();

private:
    QProcess m_process;
    QString m_output;
};
