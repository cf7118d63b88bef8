#include "ZuveStatusDot.h"

#include "Easing.h"
#include "PoolThreadPainting.h"
#include "ZuveTheme.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <map>
#include <tuple>

namespace zd {

double statusDotBreath(bool pulses, double secondsShown)
{
    return pulses ? breathing(secondsShown, 1.1) : 0.0;
}

DotLook statusDotLookAt(double breath)
{
    return {1.0 + 0.15 * breath, 3.0 + 5.0 * breath};
}

DotLook statusDotLook(bool pulses, double secondsShown)
{
    return statusDotLookAt(statusDotBreath(pulses, secondsShown));
}

ZuveStatusDot::ZuveStatusDot(QColor colour, bool pulses, QWidget* parent)
    : AnimatedWidget(Rate, parent), m_colour(std::move(colour)), m_pulses(pulses)
{
    setFixedSize(Side, Side);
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

namespace {
// Steps of the breathing drawn apart: a glow grows by under a tenth of a pixel from one to the next.
constexpr int BreathSteps = 64;

void drawDot(QPainter& painter, QSizeF size, const QColor& colour, DotLook look)
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double r = ZuveStatusDot::Diameter / 2.0 * look.scale;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRadialGradient glow(centre, r + look.glow);
    glow.setColorAt(r / (r + look.glow), withOpacity(colour, 0.9 * 0.55));
    glow.setColorAt(1, withOpacity(colour, 0));
    painter.setBrush(glow);
    painter.drawEllipse(centre, r + look.glow, r + look.glow);
    painter.setBrush(colour);
    painter.drawEllipse(centre, r, r);
}

// The dot at one step of its breathing, drawn once for its colour and pixel ratio: a gradient
// this size drawn on the window's thread costs a handoff to Qt's thread pool every frame.
const QImage& dotPicture(double pixelRatio, const QColor& colour, int step)
{
    const QSize size(ZuveStatusDot::Side, ZuveStatusDot::Side);
    using Key = std::tuple<QRgb, double, int>;
    static std::map<Key, QImage> pictures;
    const Key key{colour.rgba(), pixelRatio, step};
    if (auto found = pictures.find(key); found != pictures.end())
        return found->second;
    if (pictures.size() > 16 * (BreathSteps + 1))
        pictures.clear(); // colours come and go; a handful are on screen at once
    QImage picture((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    paintOnPoolThread([&] {
        QPainter painter(&picture);
        drawDot(painter, size, colour, statusDotLookAt(double(step) / BreathSteps));
    });
    return pictures.emplace(key, std::move(picture)).first->second;
}
} // namespace

void ZuveStatusDot::paintEvent(QPaintEvent*)
{
    const int step = int(std::lround(statusDotBreath(m_pulses, elapsed()) * BreathSteps));
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), dotPicture(devicePixelRatioF(), m_colour, step));
}

} // namespace zd
