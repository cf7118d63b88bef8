/*
 * Draws four L-shaped marks at a rectangle's corners, both as a function any painter can use and
 * as a widget that paints them over its own size while letting mouse events pass through to what
 * lies beneath.
 */
#include "CornerTicks.h"

#include "ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace zd {

void drawCornerTicks(QPainter& painter, QSizeF size, const QColor& accent)
{
    constexpr double leg = 13;
    const double w = size.width();
    const double h = size.height();
    QPainterPath path;
    // Each corner is its own open subpath (one leg's end, the corner, the other leg's end), so one
    // drawPath() strokes all four without joining them.
    auto corner = [&](QPointF a, QPointF b, QPointF c) {
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
    };
    corner({0, leg}, {0, 0}, {leg, 0});
    corner({w - leg, 0}, {w, 0}, {w, leg});
    corner({0, h - leg}, {0, h}, {leg, h});
    corner({w - leg, h}, {w, h}, {w, h - leg});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(accent, 0.6), 1.5));
    painter.drawPath(path);
    painter.restore();
}

CornerTicks::CornerTicks(QColor accent, QWidget* parent) : QWidget(parent), m_accent(std::move(accent))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CornerTicks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCornerTicks(painter, size(), m_accent);
}

} // namespace zd
