/*
 * Paints the lock screen's animated backdrop around the window centre: five counter-rotating
 * dashed rings, a pulsing circle, a radar wedge that turns once every 10.7 s, and 48 fixed ticks.
 * The bounds function covers the wedge's reach, which is the farthest any of these goes.
 */
#include "LockDrawing.h"

#include "DashedRing.h"

#include "kit/ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zd {

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Reach = 300; // the wedge's radius, the farthest anything goes

QRectF circle(QPointF c, double r)
{
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}
} // namespace

double radarAngle(double e)
{
    const double turns = e / 10.7;
    // The fractional part of the turns is used: e = 16.05 gives 1.5 turns, so the angle is π. For
    // negative e the angle is negative.
    return 2 * Pi * (turns - std::trunc(turns));
}

void drawLock(QPainter& painter, QSizeF size, double e)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < 5; ++k) {
        const bool even = k % 2 == 0;
        const QColor colour = withOpacity(even ? Zuve::danger() : Zuve::ember(), 0.16);
        QPen pen(colour, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // The radii run from 72 to 256 in steps of 46. Even rings shift their dashes at 3 px a
        // second and odd rings at -2.5 px a second, so neighbouring rings turn opposite ways.
        drawDashedRing(painter, c, 72 + 46 * k, 8, 16, even ? 3 * e : -2.5 * e);
    }

    painter.setPen(QPen(withOpacity(Zuve::danger(), 0.45), 2));
    // The circle's radius breathes between 48 and 60 px.
    painter.drawEllipse(circle(c, 54 + 6 * std::sin(0.7 * e)));

    const double theta = radarAngle(e);
    QPainterPath wedge(c);
    // Qt's angles are in degrees and grow counter-clockwise on screen.
    const double from = theta - 0.22;
    // Screen angles grow clockwise, so both are negated. The wedge covers 0.22 rad, about 12.6°,
    // trailing behind theta.
    wedge.arcTo(circle(c, Reach), -from * 180 / Pi, -0.22 * 180 / Pi);
    wedge.closeSubpath();
    painter.fillPath(wedge, withOpacity(Zuve::danger(), 0.05));

    painter.setPen(QPen(withOpacity(Zuve::ember(), 0.18), 1));
    QLineF ticks[48];
    for (int j = 0; j < 48; ++j) {
        const double a = 2 * Pi * j / 48;
        const QPointF direction(std::cos(a), std::sin(a));
        // Each tick runs from 250 to 262 px out, inside the 300 px reach.
        ticks[j] = QLineF(c + 250 * direction, c + 262 * direction);
    }
    painter.drawLines(ticks, 48);
    painter.restore();
}

QRectF lockDrawingBounds(QSizeF size)
{
    // The 2 px margin covers antialiasing at the wedge's edge.
    return circle(QPointF(size.width() / 2, size.height() / 2), Reach + 2);
}

} // namespace zd
