#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

namespace zd {

// The brand mark at the centre of a canvas of `size`, fitted to an R × R square, shown through a
// pie that starts at the top and sweeps counter-clockwise through `degrees` (1…360).
void drawBrandRing(QPainter& painter, QSizeF size, const QImage& mark, int degrees);

// The square the mark is fitted to.
QRectF brandRingSquare(QSizeF size);

} // namespace zd
