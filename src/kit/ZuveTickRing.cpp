/*
 * Computes a ring of tick lines and paints it. tickRingTicks does all the geometry, and
 * drawTickRing only picks a pen for each tick. The widget repaints with its stored colour and
 * counts at whatever size it has, and lets mouse events pass through to what lies beneath it.
 */
#include "ZuveTickRing.h"

#include "ZuveTheme.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace zd {

QList<RingTick> tickRingTicks(QSizeF size, int ticks, int majorEvery)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The radius comes from the shorter side, so the ring stays circular and inside a widget that
    // is not square.
    const double r = std::min(size.width(), size.height()) / 2;
    QList<RingTick> result;
    // A tick count of zero or less gives an empty list.
    for (int i = 0; i < ticks; ++i) {
        // When majorEvery is not positive, no tick is major, and the modulo by zero is never
        // evaluated.
        const bool major = majorEvery > 0 && i % majorEvery == 0;
        const double length = major ? 8 : 4;
        QTransform rotation;
        rotation.translate(centre.x(), centre.y());
        // Tick i is turned i/ticks of a full turn about the centre. With y pointing down, positive
        // angles go clockwise on screen, so with 12 ticks, tick 3 sits at 90°, on the right.
        rotation.rotate(double(i) / ticks * 360.0);
        rotation.translate(-centre.x(), -centre.y());
        // Each tick runs inward from the rim: 8 long for a major tick, 4 for a minor one.
        const QLineF line(centre.x(), centre.y() - r, centre.x(), centre.y() - r + length);
        result.append({rotation.map(line), major});
    }
    return result;
}

void drawTickRing(QPainter& painter, QSizeF size, const QColor& colour, int ticks, int majorEvery)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen majorPen(withOpacity(colour, 0.85), 1.4);
    const QPen minorPen(withOpacity(colour, 0.45), 0.8);
    for (const RingTick& tick : tickRingTicks(size, ticks, majorEvery)) {
        painter.setPen(tick.major ? majorPen : minorPen);
        painter.drawLine(tick.line);
    }
    painter.restore();
}

ZuveTickRing::ZuveTickRing(QColor colour, int ticks, int majorEvery, QWidget* parent)
    : QWidget(parent), m_colour(std::move(colour)), m_ticks(ticks), m_majorEvery(majorEvery)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZuveTickRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawTickRing(painter, size(), m_colour, m_ticks, m_majorEvery);
}

} // namespace zd
