/*
 * Lets a widget draw the window's ZuveBackground beneath itself and paint as opaque whenever only
 * that background lies under it. The check runs on every frame tick, show and resize. Each change
 * in its outcome flips WA_OpaquePaintEvent and tells the background the widget now covers it,
 * after which the widget repaints the parts the background reports as changed.
 */
#include "BackgroundBeneath.h"

#include "FrameClock.h"
#include "Shadow.h"
#include "ZuveBackground.h"

#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>

namespace zd {

bool onlyBackgroundBeneath(const QWidget& widget, const ZuveBackground& background)
{
    // A hidden widget, a hidden background or a top-level window never counts as covered.
    if (!widget.isVisible() || !background.isVisible() || widget.isWindow())
        return false;
    // Up from the widget to the window: under each ancestor's child on the way, the siblings
    // stacked below it that reach the widget.
    QRect area = widget.rect();
    for (const QWidget* above = &widget; !above->isWindow(); above = above->parentWidget()) {
        if (above->graphicsEffect())
            return false;
        // The area is kept in the parent's coordinates, the same ones the siblings' geometry uses.
        area.translate(above->pos());
        // Not a window, so it has a parent.
        for (const QObject* child : above->parentWidget()->children()) {
            // Widget children are listed bottom to top, so only the siblings before this one lie
            // beneath it.
            if (child == above)
                break;
            auto* sibling = qobject_cast<const QWidget*>(child);
            if (!sibling || sibling->isWindow() || !sibling->isVisible() || sibling == &background || !sibling->geometry().intersects(area))
                continue;
            // The widget's own shadow sits beneath it by design and does not count.
            if (auto* shadow = qobject_cast<const ShadowBehind*>(sibling); shadow && shadow->target() == above)
                continue;
            return false;
        }
    }
    return true;
}

BackgroundBeneath::BackgroundBeneath(QWidget& widget) : QObject(&widget), m_widget(widget)
{
    widget.setAttribute(Qt::WA_NoSystemBackground);
    widget.installEventFilter(this);
    connect(&FrameClock::current(), &FrameClock::ticked, this, &BackgroundBeneath::followSurroundings);
}

bool BackgroundBeneath::isSolid() const
{
    return m_widget.testAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundBeneath::followSurroundings()
{
    if (!m_background) {
        m_background = m_widget.window()->findChild<ZuveBackground*>();
        if (m_background)
            connect(m_background, &ZuveBackground::changed, this, &BackgroundBeneath::backgroundChanged);
    }
    const bool solid = m_background && onlyBackgroundBeneath(m_widget, *m_background);
    if (solid == isSolid())
        return;
    m_widget.setAttribute(Qt::WA_OpaquePaintEvent, solid);
    if (m_background)
        m_background->setCoveredBy(&m_widget, solid);
    m_widget.update();
}

void BackgroundBeneath::backgroundChanged(const QRegion& region)
{
    // The background does not repaint itself where this opaque widget covers it.
    if (!isSolid() || !m_background)
        return;
    // The widget's offset from the background, both mapped into window coordinates, brings the
    // changed region into the widget's own coordinates.
    const QPoint offset = m_widget.mapTo(m_widget.window(), QPoint()) - m_background->mapTo(m_widget.window(), QPoint());
    const QRegion mine = region.translated(-offset) & m_widget.rect();
    if (!mine.isEmpty())
        m_widget.update(mine);
}

bool BackgroundBeneath::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (isSolid() && m_background) {
            QPainter painter(&m_widget);
            m_background->drawBeneath(painter, m_widget, static_cast<QPaintEvent*>(event)->region());
        }
        break;
    case QEvent::Show:
    case QEvent::Resize:
        followSurroundings();
        break;
    default:
        break;
    }
    // The event is never consumed, so the widget's own paint handler runs after the background has
    // been drawn.
    return false;
}

} // namespace zd
