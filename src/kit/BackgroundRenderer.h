#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

namespace zd::background {

// Draws the same picture as drawScene() at a fraction of its cost. What does not move (the fill,
// the unlit land cells and the vignette) is rendered once per canvas size; each frame copies it
// and redraws only the cells inside the beam's trail, found by a search over the cells sorted
// by their angle around the map's centre.
class BackgroundRenderer {
public:
    void draw(QPainter& painter, QSize size, double t, double energy);

private:
    struct Cell {
        double angle;
        QPointF centre;
        int column;
        QRectF footprint; // the pixels its unlit dot covers
    };

    void prepare(QSize size, qreal ratio);
    template <typename Visit>
    void forEachLitCell(double sweep, Visit&& visit) const;

    QSize m_size;
    qreal m_ratio = 0;
    QImage m_base;
    QImage m_vignette;
    std::vector<Cell> m_cells;
};

} // namespace zd::background
