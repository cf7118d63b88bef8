#include "BrandRing.h"

#include "RevealLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zd {

QRectF brandRingSquare(QSizeF size)
{
    const double r = reveal::ringRadius(size);
    const QPointF c = reveal::centreOf(size);
    return {c.x() - r / 2, c.y() - r / 2, r, r};
}

void drawBrandRing(QPainter& painter, QSizeF size, const QImage& mark, int degrees)
{
    if (mark.isNull())
        return;
    const QRectF square = brandRingSquare(size);
    const QSizeF fitted = mark.deviceIndependentSize();
    const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    if (degrees >= 360) {
        painter.drawImage(target.topLeft(), mark);
        return;
    }
    // One point per degree, as the wedge is specified. The picture is all it shows, so a radius
    // reaching the picture's corners cuts the same shape as one reaching the window's.
    const QPointF c = reveal::centreOf(size);
    const double radius = std::hypot(target.width(), target.height()) / 2 + 2;
    QPolygonF wedge;
    wedge.reserve(degrees + 2);
    wedge << c;
    for (int k = 0; k <= degrees; ++k) {
        const double a = (-90.0 - k) * std::numbers::pi / 180.0;
        wedge << c + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    QPainterPath clip;
    clip.addPolygon(wedge);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip);
    painter.drawImage(target.topLeft(), mark);
    painter.restore();
}

} // namespace zd
