#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zd {

// The typewriter header at the top left with its blinking block cursor.
void drawRevealHeader(QPainter& painter, const QString& header, double t);
// Where the header and its cursor may be drawn, in a window of `size`.
QRectF revealHeaderBounds(QSizeF size);

// "BUILD v33" at the bottom right.
void drawBuildLabel(QPainter& painter, QSizeF size);

} // namespace zd
