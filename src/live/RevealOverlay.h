#pragma once

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zd {

class Clock;
class FrameClock;

// The full-view reveal played when the puck's secure link comes up: it covers its parent, takes
// no pointer input, fades in, plays the reveal drawing with its caption, and fades out and hides
// itself a few seconds later. Everything it shows is a function of the clock, so any moment can be
// drawn; nothing is drawn while it is hidden.
class RevealOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double FadeInSeconds = 0.4;
    static constexpr double CloseAfterSeconds = 4.3; // from play() to the start of the fade-out
    static constexpr double FadeOutSeconds = 1.0;

    RevealOverlay(Clock& clock, QWidget* parent);

    // Starts the reveal from e = 0. A later call does not put off the close an earlier call
    // scheduled.
    void play();
    // From play() until the overlay has faded out and hidden itself.
    bool playing() const { return m_playing; }

    // Seconds since the latest play().
    double elapsed() const;
    // The whole overlay's opacity now.
    double opacity() const;
    // The caption under the reveal at `e`: empty until the link's message is due.
    static QString caption(double e);

    static QColor backdrop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fade {
        QDateTime began;
        double from = 0;
        double to = 0;
        double seconds = 0;
        bool easeOutOnly = false; // else eased in and out
    };

    void fadeTo(double to, double seconds, bool easeOutOnly);
    void close();
    void finish(const QDateTime& closing);
    void paintFrame(QPainter& painter, double e) const;

    Clock& m_clock;
    QDateTime m_start;
    Fade m_fade;
    bool m_playing = false;
    QPointer<FrameClock> m_frames;
    QImage m_canvas; // the frame, while it is painted see-through
};

} // namespace zd
