#pragma once

#include "TopRow.h"

#include <QWidget>

namespace zd {

class Clock;
class ListeningPill;
class ShellState;
class VoiceCaption;
class VoiceStatusLine;
class WorldClocks;

// The row across the top of the window: the world clocks, then the microphone switch, the
// listening pill and the lock and sever buttons at the trailing end, with a line under them for
// what was heard or why there is no microphone. Clicks outside its controls reach the screens
// below.
class ControlRow : public QWidget {
    Q_OBJECT
public:
    ControlRow(ShellState& shell, Clock& clock, QWidget* parent = nullptr);

    WorldClocks* clocks() const { return m_clocks; }
    QWidget* pill() const;
    QWidget* micToggle() const { return m_mic; }
    VoiceStatusLine* statusLine() const { return m_status; }
    VoiceCaption* caption() const { return m_caption; }
    QWidget* lockButton() const { return m_lock; }
    QWidget* severButton() const { return m_sever; }

    // Where the clocks start, and how far the trailing controls reach in from the trailing edge,
    // now and at their widest (the pill's longest label).
    int clocksLeft() const;
    int controlsWidth() const;
    int widestControlsWidth() const;
    void arrangeClocks(const ClockRowFit& fit);

signals:
    void controlsWidthChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMask();
    void placeStatusLine();

    int m_controlsWidth = 0;
    ClockRowFit m_clocksFit{5};

    WorldClocks* m_clocks;
    QWidget* m_mic;
    ListeningPill* m_pill;
    VoiceCaption* m_caption = nullptr;
    VoiceStatusLine* m_status = nullptr;
    QWidget* m_lock;
    QWidget* m_sever;
};

} // namespace zd
