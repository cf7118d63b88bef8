/*
 * Turns a full-window animated widget into a cover that swallows pointer and key input and keeps
 * Tab focus cycling among its own enabled, visible descendants. It falls back to focusing the
 * screen itself when it has none.
 */
#include "CoverScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace zd {

CoverScreen::CoverScreen(QWidget* parent) : AnimatedWidget(FrameClock::DisplayRate, parent)
{
    // The screen promises to paint every pixel it covers, so Qt does not clear the area behind it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus lets the screen itself hold the focus when it has no controls.
    setFocusPolicy(Qt::StrongFocus);
}

QList<QWidget*> CoverScreen::focusableControls() const
{
    QList<QWidget*> controls;
    // The focus chain is circular, so this walk covers every widget once and stops when it reaches
    // the screen again.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            controls.append(w);
    return controls;
}

void CoverScreen::showEvent(QShowEvent* event)
{
    AnimatedWidget::showEvent(event);
    QWidget* focus = QApplication::focusWidget();
    // Focus that is already on the screen or inside it is left where it is.
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    const QList<QWidget*> controls = focusableControls();
    (controls.isEmpty() ? static_cast<QWidget*>(this) : controls.first())->setFocus(Qt::OtherFocusReason);
}

bool CoverScreen::focusNextPrevChild(bool next)
{
    const QList<QWidget*> controls = focusableControls();
    if (controls.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    const qsizetype count = controls.size();
    // With 3 controls, Tab from index 2 goes to (2 + 1) % 3 = 0, and Shift+Tab from 0 goes to (0 +
    // 2) % 3 = 2. Focus outside the list goes to the first control or the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    controls[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true tells Qt the move has been handled, so focus never leaves for widgets outside
    // the screen.
    return true;
}

void CoverScreen::mousePressEvent(QMouseEvent* event)
{
    // Accepting the event keeps it from propagating to the widget underneath.
    event->accept();
}

void CoverScreen::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void CoverScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CoverScreen::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void CoverScreen::keyPressEvent(QKeyEvent* event)
{
    // Keys no control of the screen took end here rather than with the window behind it.
    event->accept();
}

} // namespace zd
