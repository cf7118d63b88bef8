#include "VaultDrawing.h"

#include "kit/ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zd {

namespace {
constexpr double Pi = std::numbers::pi;

double outerRadius(QSizeF size)
{
    return 0.34 * std::min(size.width(), size.height());
}

QPointF polar(QPointF c, double r, double a)
{
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}
} // namespace

double vaultProgress(double e)
{
    return std::clamp(e / 2.6, 0.0, 1.0);
}

double vaultInnerRadius(QSizeF size, double p)
{
    return outerRadius(size) * (0.88 * (1 - p) + 0.12);
}

QColor vaultDotColour(double p)
{
    return p > 0.9 ? Zuve::danger() : Zuve::ember();
}

QStringList vaultTexts(double e)
{
    QStringList texts;
    if (e > 1.6)
        texts << QStringLiteral("LINK SEVERED");
    if (e > 2.0)
        texts << QStringLiteral("0 BYTES LEFT THE ROOM");
    return texts;
}

void drawVault(QPainter& painter, QSizeF size, double p, double e)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double R = outerRadius(size);
    const double r = vaultInnerRadius(size, p);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor bladeFill = rgb(0.1, 0.08, 0.05);
    const QPen bladeEdge(withOpacity(Zuve::ember(), 0.4), 1);
    for (int i = 0; i < 8; ++i) {
        const double a0 = 2 * Pi * i / 8;
        const double a1 = a0 + Pi / 4;
        QPainterPath blade(polar(c, R, a0));
        blade.lineTo(polar(c, R, a1));
        blade.lineTo(polar(c, r, a1));
        blade.lineTo(polar(c, r, a0));
        blade.closeSubpath();
        blade.setFillRule(Qt::WindingFill);
        painter.fillPath(blade, bladeFill);
        painter.strokePath(blade, bladeEdge);
    }

    QPen rings(withOpacity(Zuve::ember(), 0.3), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    rings.setMiterLimit(10);
    // Qt measures dashes in pen widths.
    rings.setDashPattern({6 / 2.0, 10 / 2.0});
    rings.setDashOffset(20 * e / 2.0);
    painter.setPen(rings);
    painter.setBrush(Qt::NoBrush);
    for (const double share : {0.52, 0.68, 0.84})
        painter.drawEllipse(c, share * R, share * R);

    const double dot = 10 + 8 * (1 - p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vaultDotColour(p));
    painter.drawEllipse(c, dot, dot);
    painter.restore();
}

QRectF vaultDrawingBounds(QSizeF size)
{
    const double R = outerRadius(size) + 2;
    return {size.width() / 2 - R, size.height() / 2 - R, 2 * R, 2 * R};
}

} // namespace zd
