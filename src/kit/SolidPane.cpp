#include "SolidPane.h"

#include "Shadow.h"
#include "ZuveBackground.h"

#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>

namespace zd {

SolidPane::SolidPane(QWidget* owner, Drawing drawing) : QWidget(owner), m_drawing(std::move(drawing))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Below whatever else the owner lays over itself (a pixel cover, a focus ring).
    lower();
}

bool SolidPane::onlyBackgroundBeneath()
{
    QWidget* owner = parentWidget();
    if (!owner || !isVisible())
        return false;
    if (!m_background)
        m_background = owner->window()->findChild<ZuveBackground*>();
    if (!m_background || !m_background->isVisible())
        return false;
    // Up from the owner to the window: under each ancestor's child on the way, the siblings
    // stacked below it that reach the pane.
    QRect pane = geometry();
    for (QWidget* above = owner; above != window(); above = above->parentWidget()) {
        if (above->graphicsEffect())
            return false;
        pane.translate(above->pos());
        QWidget* parent = above->parentWidget();
        if (!parent)
            return false;
        for (QObject* child : parent->children()) {
            if (child == above)
                break;
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling->isWindow() || !sibling->isVisible() || sibling == m_background || !sibling->geometry().intersects(pane))
                continue;
            // The owner's own shadow or glow paints nothing over the owner.
            if (auto* shadow = qobject_cast<ShadowBehind*>(sibling); shadow && shadow->target() == owner)
                continue;
            return false;
        }
    }
    return true;
}

void SolidPane::followSurroundings()
{
    const bool solid = onlyBackgroundBeneath();
    if (solid == isSolid())
        return;
    setAttribute(Qt::WA_OpaquePaintEvent, solid);
    update();
}

void SolidPane::paintEvent(QPaintEvent* event)
{
    if (!isSolid() || !m_background)
        return;
    QPainter painter(this);
    m_background->drawBeneath(painter, *this, event->region());
    painter.translate(-pos());
    m_drawing(painter, event->region().translated(pos()));
}

} // namespace zd
