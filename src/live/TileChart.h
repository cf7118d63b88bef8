#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zd {

// The small animated chart at the foot of an action tile, drawn for time `t` (seconds since the
// reference date): "spark", "bars", "ring" or "dots"; any other kind draws the grid only.
void drawTileChart(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent);

// The two halves of that picture: what never moves (the grid, and the ring's ticks and track) and
// what moves with time. drawTileChart draws the first, then the second.
void drawTileChartStill(QPainter& painter, QSizeF size, const QString& kind, const QColor& accent);
void drawTileChartMotion(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent);

// Where in `size` the moving half of a chart of `kind` may draw at any time (it may reach a few
// points past the chart): a frame need not repaint anything of the chart outside it.
QRectF tileChartMotionArea(QSizeF size, const QString& kind);
// How often a second the moving half of a chart gets a new picture: the background's rate, so that
// a settled dashboard has nothing to draw on every other display frame. The fastest, the spark's
// line, moves up to 1.5 points a 30th of a second in the tallest tile, a step the eye takes for
// the same glide.
constexpr int TileChartRate = 30;

// The chart as two pictures: its still half, drawn once per size and pixel ratio, and its moving
// half, drawn once per moment on a thread of Qt's pool (see paintOnPoolThread), so that a frame
// copies both, and a repaint of the same moment (the beam passing under the tile) draws nothing.
// Given the picture it lies on (its ground: the tile's face), both pictures are drawn over their
// part of it, so that where the chart is a frame lays one picture rather than three.
class TileChartPainter {
public:
    TileChartPainter(QString kind, QColor accent) : m_kind(std::move(kind)), m_accent(std::move(accent)) {}

    // The picture under the chart, with the chart's top-left at `chartOrigin` (points) in it.
    void setGround(const QImage& ground, QPoint chartOrigin);
    // Where a chart of `area` paints, its ground with it (in the chart's coordinates): the owner
    // lays its ground everywhere else.
    QRect paintedArea(QSizeF area) const;

    // Paints the chart and its ground into `area` (top-left at the painter's origin) of a device
    // with `pixelRatio`, where `region` (in the painter's coordinates) meets paintedArea().
    void paint(QPainter& painter, const QRegion& region, QSizeF area, double pixelRatio, double t);

    // Whether the moving half has no picture for this moment yet, and making it (on any thread;
    // for several charts at once in one handoff to the pool).
    bool motionDue(QSizeF area, double pixelRatio, double t) const;
    void drawMotion(QSizeF area, double pixelRatio, double t);

private:
    // Brings the still picture (the ground with the still half over it, across paintedArea()) to
    // `area` and `pixelRatio`.
    void makeStill(QSizeF area, double pixelRatio);
    bool stillCurrent(QSizeF area, double pixelRatio) const;

    QString m_kind;
    QColor m_accent;
    QImage m_ground;
    QPoint m_groundOrigin;
    QImage m_still;
    QRect m_stillPlace;
    qint64 m_stillGround = 0; // the ground's cacheKey the still picture was drawn on
    QImage m_motion;
    QRect m_motionPlace;
    double m_motionTime = -1;
};

} // namespace zd
