#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zd {

// The lock screen's animated background around the centre of a canvas of `size`, e seconds after
// the screen was made: dashed rings crawling in turn, a pulse ring, a radar wedge turning once in
// 10.7 s and a dial of ticks. Its radii are fixed, so a small window cuts it off.
void drawLock(QPainter& painter, QSizeF size, double e);

// Where drawLock draws.
QRectF lockDrawingBounds(QSizeF size);

// The radar wedge's leading angle (radians, growing clockwise on screen).
double radarAngle(double e);

} // namespace zd
