#pragma once

#include <QWidget>

namespace zd {

class Clock;
class ShellState;
class WorldClocks;

// The row across the top of the window: the world clocks, then the listening pill and the lock
// and sever buttons at the trailing end. Clicks outside its controls reach the screens below.
class ControlRow : public QWidget {
    Q_OBJECT
public:
    ControlRow(ShellState& shell, Clock& clock, QWidget* parent = nullptr);

    WorldClocks* clocks() const { return m_clocks; }
    QWidget* lockButton() const { return m_lock; }
    QWidget* severButton() const { return m_sever; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    WorldClocks* m_clocks;
    QWidget* m_lock;
    QWidget* m_sever;
};

} // namespace zd
