#include "RunLogButton.h"

#include "core/RunLog.h"
#include "kit/ButtonKeys.h"
#include "kit/ClampedText.h"
#include "kit/FocusRing.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace zd {

RunLogButton::RunLogButton(ClampedText* text, QWidget* parent) : QAbstractButton(parent), m_text(text)
{
    setAccessibleName(AccessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text->setParent(this);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text);
    connect(this, &QAbstractButton::clicked, this, [] { openRunLog(); });
}

bool RunLogButton::openRunLog()
{
    const RunLog* log = RunLog::current();
    const std::optional<QString> path = log ? log->path() : std::nullopt;
    return path && QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
}

bool RunLogButton::event(QEvent* event)
{
    // The text takes no mouse events, so its tooltip (the whole of a shortened event) is shown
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
    // The text paints itself; the button adds only the focus ring around it.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, QRectF(rect()).adjusted(-3, -2, 3, 2), 3);
}

} // namespace zd
