/*
 * Draws one dashed line per card, running outward from the ring, and reports their combined
 * bounds. Both functions build each line through connector, so the painted lines and the repaint
 * area always agree.
 */
#include "Connectors.h"

#include "RevealColours.h"

#include <QPainter>

#include <cmath>

namespace zd {

namespace {
struct Line {
    QPointF from;
    QPointF to;
};

Line connector(QSizeF size, int k)
{
    const double r = reveal::ringRadius(size);
    const QPointF c = reveal::centreOf(size);
    const QPointF direction(std::cos(reveal::cardAngle(k)), std::sin(reveal::cardAngle(k)));
    // Each line runs along the card's direction from 0.5 R, the half-side of the brand mark's
    // square, out to 0.8 R.
    return {c + 0.5 * r * direction, c + 0.8 * r * direction};
}
} // namespace

void drawConnectors(QPainter& painter, QSizeF size, int count, reveal::Phase phase, std::optional<int> selected, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double base = painter.opacity();
    for (int k = 0; k < count; ++k) {
        // Comparing the optional with k is false when nothing is selected, so no line is chosen
        // then.
        const bool chosen = phase == reveal::Phase::Connecting && selected == k;
        const double width = chosen ? 2 : 1.3;
        QPen pen(chosen ? reveal::CR_OK() : reveal::CR_AMBER(), width, Qt::CustomDashLine, Qt::FlatCap);
        // Qt measures dashes in pen widths.
        pen.setDashPattern({7 / width, 7 / width});
        pen.setDashOffset(-10 * t / width);
        painter.setPen(pen);
        // The caller's opacity is scaled: 1.0 for the chosen line, 0.6 for every line while
        // choosing, 0.12 otherwise.
        painter.setOpacity(base * (chosen ? 1.0 : phase == reveal::Phase::Choosing ? 0.6 : 0.12));
        const Line line = connector(size, k);
        painter.drawLine(line.from, line.to);
    }
    painter.restore();
}

QRectF connectorsBounds(QSizeF size, int count)
{
    QRectF bounds;
    for (int k = 0; k < count; ++k) {
        const Line line = connector(size, k);
        bounds |= QRectF(line.from, line.to).normalized();
    }
    // The 3 px padding covers the 2 px pen and its antialiasing.
    return bounds.adjusted(-3, -3, 3, 3);
}

} // namespace zd
