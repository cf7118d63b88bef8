#include "SolidPane.h"

#include "BackgroundBeneath.h"

#include <QPaintEvent>
#include <QPainter>

namespace zd {

SolidPane::SolidPane(QWidget* owner, Drawing drawing)
    : QWidget(owner), m_drawing(std::move(drawing)), m_beneath(new BackgroundBeneath(*this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Below whatever else the owner lays over itself (a pixel cover, a focus ring).
    lower();
}

void SolidPane::followSurroundings()
{
    m_beneath->followSurroundings();
}

bool SolidPane::isSolid() const
{
    return m_beneath->isSolid();
}

void SolidPane::paintEvent(QPaintEvent* event)
{
    // The background beneath is already there; the owner's drawing goes over it.
    if (!isSolid())
        return;
    QPainter painter(this);
    painter.translate(-pos());
    m_drawing(painter, event->region().translated(pos()));
}

} // namespace zd
