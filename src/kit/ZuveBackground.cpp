#include "ZuveBackground.h"

#include <QPainter>

namespace zd {

ZuveBackground::ZuveBackground(double energy, QWidget* parent) : AnimatedWidget(Rate, parent), m_energy(energy)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZuveBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_renderer.draw(painter, size(), t(), m_energy);
}

} // namespace zd
