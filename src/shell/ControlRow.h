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
    QWidget* pill() const { return m_pill; }
    QWidget* lockButton() const { return m_lock; }
    QWidget* severButton() const { return m_sever; }

    // Where the clocks start, and how far the trailing controls reach in from the trailing edge.
    int clocksLeft() const;
    int controlsWidth() const;
    // The width the clocks may take; those that do not fit are left out.
    void setClocksRoom(int width);

signals:
    void controlsWidthChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMask();

    int m_controlsWidth = 0;

    WorldClocks* m_clocks;
    QWidget* m_pill;
    QWidget* m_lock;
    QWidget* m_sever;
};

} // namespace zd
