#pragma once

#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace zd {

// The display's frame clock: one timer that repaints every time-driven widget while it is on
// screen, and stops when none is: when the widgets are hidden, or their window is minimised,
// unmapped or fully covered. Widgets compute what they draw from clock() (never from the number
// of frames), so a screen can be drawn for any chosen time. The application (or a test, or a
// benchmark) makes one; the last one made is current until it is destroyed.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr int DisplayRate = 60;

    explicit FrameClock(Clock& clock, QObject* parent = nullptr);
    ~FrameClock() override;

    // The current frame clock; one on the wall clock when nobody made one.
    static FrameClock& current();

    Clock& clock() const { return m_clock; }

    // Repaints `widget` `rate` times a second (a divisor of DisplayRate) until it is detached or
    // destroyed.
    void attach(QWidget* widget, int rate = DisplayRate);
    void detach(QWidget* widget);
    bool isAttached(const QWidget* widget) const;
    bool isTicking() const { return m_timer.isActive(); }
    // Display frames from one tick to the next: 2 while every attached widget runs at 30 a second.
    int step() const { return m_step; }
    // Whether `widget`'s window can be seen: not minimised, not unmapped, not fully covered.
    // A window the display has said nothing about yet counts as seen.
    bool isOnScreen(const QWidget* widget) const;

    // One display frame: brings forward the widgets that are due and on screen.
    void tick();
    // For a test or a benchmark that brings every frame itself with tick(): the display's timer
    // stays off, so no frame comes between.
    void setManual(bool manual);

signals:
    void ticked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        int every;
    };

    // Drops the widgets that are gone; whether there were any.
    bool prune();
    void watchWindowOf(QWidget* widget);
    // Runs the timer exactly while an attached widget is on screen.
    void reconsider();

    Clock& m_clock;
    FrameClock* m_previous;
    QTimer m_timer;
    std::vector<Entry> m_entries;
    std::vector<QPointer<QObject>> m_watched;
    quint64 m_frame = 0;
    int m_step = 1; // display frames from one tick to the next
    bool m_manual = false;
};

// A widget whose picture is a function of time: it starts its own clock when constructed
// (restart() sets it again) and is repainted by the frame clock while it is visible.
class AnimatedWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedWidget(int rate = FrameClock::DisplayRate, QWidget* parent = nullptr);
    ~AnimatedWidget() override;

    // Seconds since the widget's start.
    double elapsed() const;
    void restart();
    const QDateTime& start() const { return m_start; }

    // A widget that stands still may leave the frame clock alone.
    void setAnimated(bool animated);
    bool isAnimated() const { return m_animated; }
    // Frames a second the widget is repainted at.
    int rate() const { return m_rate; }

    // One frame of the frame clock; repaints the whole widget unless the widget knows better.
    virtual void advanceFrame() { update(); }

protected:
    Clock& clock() const { return m_frames.clock(); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FrameClock& m_frames;
    int m_rate;
    bool m_animated = true;
    QDateTime m_start;
};

} // namespace zd
