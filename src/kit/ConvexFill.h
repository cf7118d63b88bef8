#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>

namespace zd {

// Fills a convex polygon (in the image's pixels) on an ARGB32 premultiplied image, antialiased,
// blending as QPainter blends a solid colour: each pixel takes the share of its area the polygon
// covers, in 256ths. Only pixels inside `clip` change. For large shapes of few edges it costs a
// fraction of QPainter's general antialiased fill, which is why the background's beam uses it.
void fillConvex(QImage& image, const QPolygonF& polygon, const QColor& colour, const QRect& clip);

} // namespace zd
