#include "FocusRing.h"

#include "ZuveTheme.h"

#include <QPainter>

namespace zd {

namespace {
constexpr double Width = 1.5;
constexpr double Inset = 1.5;
} // namespace

void paintFocusRing(QPainter& painter, const QRectF& shape, double corner, const QColor& fill)
{
    const bool strongFill = fill.alphaF() > 0.5 && fill.lightnessF() > 0.45;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setPen(QPen(strongFill ? QColor(Qt::white) : withOpacity(ZuveTheme::zuveBlue(), 0.95), Width));
    painter.setBrush(Qt::NoBrush);
    const double inset = Inset + Width / 2;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), std::max(0.0, corner - inset),
                            std::max(0.0, corner - inset));
    painter.restore();
}

} // namespace zd
