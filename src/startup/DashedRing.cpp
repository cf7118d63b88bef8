#include "DashedRing.h"

#include <QLineF>
#include <QPainter>
#include <QVarLengthArray>

#include <cmath>
#include <numbers>

namespace zd {

// Strokes the circle as straight chords, one per dash, and draws them all in a single call.
void drawDashedRing(QPainter& painter, QPointF centre, double radius, double dash, double gap, double phase)
{
    const double period = dash + gap;
    const double circumference = 2 * std::numbers::pi * radius;
    if (radius <= 0 || period <= 0)
        return;
    // Where along the circle the pattern's first dash starts: at -phase, brought into one period.
    const double first = -std::fmod(phase, period) - (phase < 0 ? period : 0);
    auto at = [&](double s) {
        const double a = s / radius;
        return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    };
    QVarLengthArray<QLineF, 256> lines;
    for (double start = first; start < circumference; start += period) {
        // A dash that starts before angle 0 or runs past the full circle is clipped to [0,
        // circumference], so dashes never overlap at the seam.
        const double from = std::max(start, 0.0);
        const double to = std::min(start + dash, circumference);
        if (to > from)
            lines.append(QLineF(at(from), at(to)));
    }
    painter.drawLines(lines.constData(), int(lines.size()));
}

} // namespace zd
