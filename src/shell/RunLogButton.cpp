#include "RunLogButton.h"

#include "core/RunLog.h"
#include "kit/ButtonKeys.h"
#include "kit/ClampedText.h"
#include "kit/FocusRing.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

namespace zd {

RunLogButton::RunLogButton(ClampedText* text) : QAbstractButton(text->parentWidget()), m_text(text)
{
    setAccessibleName(AccessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    text->installEventFilter(this);
    follow();
    connect(this, &QAbstractButton::clicked, this, [] { openRunLog(); });
}

bool RunLogButton::openRunLog()
{
    const RunLog* log = RunLog::current();
    const std::optional<QString> path = log ? log->path() : std::nullopt;
    return path && QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
}

void RunLogButton::follow()
{
    setGeometry(m_text->geometry().marginsAdded(RingRoom));
    setVisible(!m_text->isHidden());
    raise();
}

bool RunLogButton::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow();
        break;
    default:
        break;
    }
    return QAbstractButton::eventFilter(watched, event);
}

bool RunLogButton::event(QEvent* event)
{
    // The button covers the text: the text's tooltip (the whole of a shortened event) is shown
    // from here.
    if (event->type() == QEvent::ToolTip) {
        const QString tip = m_text->toolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QAbstractButton::event(event);
}

void RunLogButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void RunLogButton::paintEvent(QPaintEvent*)
{
    // The text paints itself below; the button adds only the focus ring around it.
    if (!hasFocus())
        return;
    QPainter painter(this);
    paintFocusRing(painter, rect(), 3);
}

} // namespace zd
