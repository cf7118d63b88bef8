#pragma once

#include "BackgroundRenderer.h"
#include "FrameClock.h"

#include <QList>
#include <QPointer>

namespace zd {

// The animated scene behind every screen, brought forward 30 times a second while on screen; its
// time t counts the seconds since the widget was made. Each frame repaints only where the scene
// moved (the beam's trail, the twinkling stars, the city markers, the comet), so the screens
// over it are not redrawn where nothing changed.
class ZuveBackground : public AnimatedWidget {
    Q_OBJECT
public:
    static constexpr int Rate = 30;

    explicit ZuveBackground(double energy = 0.5, QWidget* parent = nullptr);

    double energy() const { return m_energy; }
    void setEnergy(double energy) { m_energy = energy; }
    double t() const { return elapsed(); }
    // The time of the frame on screen.
    double shownTime() const { return m_renderer.time(); }
    // The first frame on screen shows the scene's plain fill, and the whole scene (some tens of
    // milliseconds to prepare) follows a frame later: for a window whose first screen fades in
    // from black, so that its first frame is out sooner.
    void setPlainFirstFrame(bool plain) { m_plainFirstFrame = plain; }
    // Paints, on a widget of the same window, the part of the picture on screen that lies
    // beneath the widget's `region`, as though the widget were see-through there.
    void drawBeneath(QPainter& painter, const QWidget& widget, const QRegion& region);
    // `widget`, of the same window, paints the background beneath itself and is opaque, or no
    // longer: while it is, this widget does not repaint its own picture where that one covers
    // it, since the widget repaints its share (see changed()).
    void setCoveredBy(QWidget* widget, bool covered);
    // Where such widgets, shown, cover it (in its coordinates): it leaves that part of its
    // picture to them when it paints the window.
    QRegion covered() const;

signals:
    // The picture changed where the region lies (in this widget's coordinates). The widgets that
    // paint the background beneath themselves repaint their share.
    void changed(const QRegion& region);

protected:
    void advanceFrame() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showChange(const QRegion& region);

    double m_energy;
    bool m_plainFirstFrame = false;
    bool m_painted = false;
    background::BackgroundRenderer m_renderer;
    QList<QPointer<QWidget>> m_covers;
};

} // namespace zd
