#pragma once

#include <QPointF>

class QPainter;

namespace zd {

// A circle stroked with the painter's pen in dashes of `dash` and gaps of `gap` (pixels along the
// circle, from angle 0 in the direction of growing angle), the pattern shifted by `phase` as a
// dash phase shifts it. Each dash is drawn as its chord: on these radii a chord strays from the
// arc by well under a tenth of a pixel, and straight lines cost a fraction of dashing a curve.
void drawDashedRing(QPainter& painter, QPointF centre, double radius, double dash, double gap, double phase);

} // namespace zd
