/*
 * Computes and paints the vault-closing animation from two inputs: e, the seconds since it came on
 * screen, and p, its closing progress, which vaultProgress derives from e. All geometry scales
 * with the canvas's smaller side through outerRadius. vaultInnerRadius and vaultDotColour are also
 * what drawVault itself uses, so callers read the same values it paints.
 */
#include "VaultDrawing.h"

#include "DashedRing.h"

#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zd {

namespace {
constexpr double Pi = std::numbers::pi;

double outerRadius(QSizeF size)
{
    // A 400×300 canvas gives 0.34 × 300 = 102.
    return 0.34 * std::min(size.width(), size.height());
}

QPointF polar(QPointF c, double r, double a)
{
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}
} // namespace

double vaultProgress(double e)
{
    // Reaches 1 at 2.6 s: e = 1.3 gives 0.5, and any later e stays at 1.
    return std::clamp(e / 2.6, 0.0, 1.0);
}

double vaultInnerRadius(QSizeF size, double p)
{
    // Shrinks linearly from the full outer radius at p = 0 to 0.12 of it at p = 1; at p = 0.5 it
    // is 0.56 R.
    return outerRadius(size) * (0.88 * (1 - p) + 0.12);
}

QColor vaultDotColour(double p)
{
    // p passes 0.9 just after e = 2.34 s.
    return p > 0.9 ? Zuve::danger() : Zuve::ember();
}

QStringList vaultTexts(double e)
{
    QStringList texts;
    // Both thresholds are strict, so at exactly 1.6 s no text shows yet.
    if (e > 1.6)
        texts << QCoreApplication::translate("Startup", "LINK SEVERED");
    if (e > 2.0)
        texts << QCoreApplication::translate("Startup", "0 BYTES LEFT THE ROOM");
    return texts;
}

void drawVault(QPainter& painter, QSizeF size, double p, double e)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double R = outerRadius(size);
    const double r = vaultInnerRadius(size, p);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Each blade is filled and then outlined before the next, so where two blades meet the later
    // one's fill covers half of the earlier one's outline.
    const QColor bladeFill = rgb(0.1, 0.08, 0.05);
    const QPen bladeEdge(withOpacity(Zuve::ember(), 0.4), 1);
    for (int i = 0; i < 8; ++i) {
        // Each blade spans an eighth of the circle, as a four-cornered band from radius R in to r
        // with straight edges rather than arcs.
        const double a0 = 2 * Pi * i / 8;
        const double a1 = a0 + Pi / 4;
        const QPointF blade[] = {polar(c, R, a0), polar(c, R, a1), polar(c, r, a1), polar(c, r, a0)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(bladeFill);
        painter.drawPolygon(blade, 4, Qt::WindingFill);
        painter.setPen(bladeEdge);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(blade, 4);
    }

    QPen rings(withOpacity(Zuve::ember(), 0.3), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    rings.setMiterLimit(10);
    painter.setPen(rings);
    for (const double share : {0.52, 0.68, 0.84})
        drawDashedRing(painter, c, share * R, 6, 10, 20 * e);

    // The dot shrinks from radius 18 at p = 0 to 10 at p = 1.
    const double dot = 10 + 8 * (1 - p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vaultDotColour(p));
    painter.drawEllipse(c, dot, dot);
    painter.restore();
}

QRectF vaultDrawingBounds(QSizeF size)
{
    // The two pixels beyond the outer radius leave room for the pen of the blade outlines.
    const double R = outerRadius(size) + 2;
    return {size.width() / 2 - R, size.height() / 2 - R, 2 * R, 2 * R};
}

} // namespace zd
