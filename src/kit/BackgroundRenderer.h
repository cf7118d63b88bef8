#pragma once

#include "BackgroundScene.h"
#include "DotSprites.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <vector>

class QPainter;

namespace zd::background {

// Draws the same picture as drawScene() at a fraction of its cost. What does not move (the fill,
// the unlit land cells and the vignette) is rendered once per canvas size. The renderer keeps the
// last frame it made; bringing it to another time redraws only the places where something moved
// (the beam's trail, twinkling stars, the city markers, the comet) and says which they were, so
// a widget can repaint just those.
class BackgroundRenderer {
public:
    // Draws the whole frame of time t.
    void draw(QPainter& painter, QSize size, double t, double energy);

    // Brings the kept frame to time t at `size` (in points) and `ratio` device pixels per point,
    // and returns the region, in points, whose pixels may differ from the frame kept before:
    // everything when the canvas changed, nothing when the time did not.
    QRegion advance(QSize size, qreal ratio, double t);
    const QImage& frame() const { return m_frame; }
    double time() const { return m_t; }


private:
    struct Cell {
        double angle;
        QPointF centre;
        int column;
        QRectF footprint; // the pixels its unlit dot covers
        QRect reach;      // the pixels its dot may touch, lit at its brightest
    };

    void prepare(QSize size, qreal ratio);
    void render(const QRegion& region, double t);
    // Where the scene may differ between the times `from` and `to`, on the prepared canvas: for
    // neighbouring frames (the `step`th brought forward), the wedge's edges and the bands of its
    // inside whose turn it is, the city markers whose turn it is, and the stars whose twinkle has
    // drifted from what is shown.
    QRegion changesBetween(double from, double to, int step) const;
    // The bands of rows `shape` crosses, each as wide as the shape within it.
    QRegion bandsCovering(const QPolygonF& shape) const;
    // Where the lit dots whose turn `phase` is are brought up to date at time t: the dots whose
    // band of rows is numbered `phase` modulo the refresh, by the stretches of bands they reach.
    QRegion fadingDots(double t, int phase) const;
    template <typename Visit>
    void forEachLitCell(double sweep, Visit&& visit) const;
    // A lit dot's colour as laid on the frame, by its column and its glow to 1/256: hundreds of
    // dots a frame take it, and working it out through QColor's HSV each time cost more than
    // drawing them.
    QRgb litColour(int column, double glow);

    QSize m_size;
    qreal m_ratio = 0;
    QImage m_base;
    QImage m_vignette;
    QImage m_frame;
    double m_t = 0;
    bool m_drawn = false;
    int m_step = 0; // frames brought forward, to take the wedge's bands in turn
    std::vector<Cell> m_cells;
    std::vector<StarPlace> m_stars; // on the prepared canvas
    std::vector<QRgb> m_starsShown; // each star's colour as last drawn whole
    std::vector<QRgb> m_litColours; // by column, then glow step; 0 where not yet worked out
    DotSprites m_dots;
};

} // namespace zd::background
