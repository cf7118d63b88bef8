#include "ZuveStatusDot.h"

#include "Easing.h"
#include "ZuveTheme.h"

#include <QPainter>
#include <QRadialGradient>

namespace zd {

DotLook statusDotLook(bool pulses, double secondsShown)
{
    const double v = pulses ? breathing(secondsShown, 1.1) : 0.0;
    return {1.0 + 0.15 * v, 3.0 + 5.0 * v};
}

ZuveStatusDot::ZuveStatusDot(QColor colour, bool pulses, QWidget* parent)
    : AnimatedWidget(Rate, parent), m_colour(std::move(colour)), m_pulses(pulses)
{
    setFixedSize(Diameter + 2 * GlowMargin, Diameter + 2 * GlowMargin);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAnimated(m_pulses);
}

void ZuveStatusDot::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ZuveStatusDot::setPulses(bool pulses)
{
    if (pulses == m_pulses)
        return;
    m_pulses = pulses;
    restart();
    setAnimated(m_pulses);
}

void ZuveStatusDot::showEvent(QShowEvent* event)
{
    restart(); // the breathing begins when the dot comes on screen
    AnimatedWidget::showEvent(event);
}

void ZuveStatusDot::paintEvent(QPaintEvent*)
{
    const DotLook l = look();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double r = Diameter / 2.0 * l.scale;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRadialGradient glow(centre, r + l.glow);
    glow.setColorAt(r / (r + l.glow), withOpacity(m_colour, 0.9 * 0.55));
    glow.setColorAt(1, withOpacity(m_colour, 0));
    painter.setBrush(glow);
    painter.drawEllipse(centre, r + l.glow, r + l.glow);
    painter.setBrush(m_colour);
    painter.drawEllipse(centre, r, r);
}

} // namespace zd
