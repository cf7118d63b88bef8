#pragma once

#include "kit/FrameClock.h"

#include <QColor>
#include <QPainter>
#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

namespace zd {

class SolidPane;
class TileGlow;

// A dashboard tile: a widget exactly the size of the tile, drawn anew for every display frame
// from the time alone. Its slow float (a point or so either way) moves the widget itself, in
// whole pixels, so a frame repaints only the tile, and the space around it only when it moves.
class LiveTile : public AnimatedWidget {
    Q_OBJECT
public:
    static constexpr double Corner = 14;

    // `rate`: display frames a second the tile needs (a divisor of the display's rate).
    explicit LiveTile(QColor accent, QWidget* parent = nullptr, int rate = FrameClock::DisplayRate);

    const QColor& accent() const { return m_accent; }
    // Where the dashboard's layout puts the tile; the float is measured from here.
    void setHome(const QRect& home);
    const QRect& home() const { return m_home; }
    // Seconds since the reference date, now: the time every motion of the tiles is drawn for.
    double referenceNow() const;
    // The time the tile's latest frame was drawn for: every repaint until the next frame (the
    // beam passing under the tile, a neighbour's glow) draws the same moment, and a moving picture
    // made for it stays good. Now, when the tile has had no frame lately.
    double frameTime() const;

    void advanceFrame() override;

    static QPainterPath shape(QSizeF size);
    // The tile itself, at rest, inside the widget (which is larger by the bleed).
    QRect tileRect() const { return rect().marginsRemoved(m_bleed); }

protected:
    // How far the tile floats from home at `t`.
    virtual QPointF floatOffset(double t) const = 0;
    // What may look different from one frame to the next: the whole tile unless it knows better.
    virtual QRegion changingRegion() const { return rect(); }
    // Room beyond its home the tile may paint into on each side (a tile that grows as it glows):
    // the widget is that much larger than the tile, since a widget cannot paint outside itself.
    virtual QMargins bleed(QSize home) const
    {
        Q_UNUSED(home);
        return {};
    }
    TileGlow* glow() const { return m_glow; }
    // The part of the tile, in the widget, that changes from frame to frame and is painted by a
    // SolidPane of its own while only the background lies under it; none unless the tile says.
    virtual QRect solidArea() const { return {}; }
    // Paints the tile where the region lies: for its own repaints and its pane's.
    virtual void paintArea(QPainter& painter, const QRegion& region)
    {
        Q_UNUSED(painter);
        Q_UNUSED(region);
    }
    // Makes `image` a transparent canvas of `size` logical pixels at this widget's pixel ratio,
    // in the pixels it already has when it is that size: a tile redraws its face as its look
    // eases, and a new picture each time is a fresh allocation the system clears page by page.
    void clearCanvas(QImage& image, QSize size) const;
    // The same, but leaves the pixels within `keep` (in the image's pixels) as they are, for a
    // drawing that writes them all.
    void clearCanvasAround(QImage& image, QSize size, const QRect& keep) const;

private:
    void followFloat();

    QColor m_accent;
    QRect m_home;
    QMargins m_bleed;
    // Where the float put the tile last; others (the assemble effect) may move it from there.
    std::optional<QPoint> m_floated;
    std::optional<double> m_frameTime;
    TileGlow* m_glow = nullptr;
    SolidPane* m_pane = nullptr;
};

} // namespace zd
