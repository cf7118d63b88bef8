#include "RunLogButton.h"

#include "core/Clock.h"
#include "core/RunLog.h"
#include "core/ShownPath.h"
#include "kit/ButtonKeys.h"
#include "kit/ClampedText.h"
#include "kit/FocusRing.h"
#include "kit/TextStyles.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

namespace zd {

QString runLogNotice(const std::optional<QString>& logPath, bool opened)
{
    if (opened)
        return {};
    if (!logPath)
        return QCoreApplication::translate("Shell", "There is no log of this run to open");
    return QCoreApplication::translate("Shell", "No program to open files — the log is at %1").arg(homeShortened(*logPath));
}

RunLogButton::RunLogButton(ClampedText* text, Clock& clock)
    : QAbstractButton(text->parentWidget()), m_text(text), m_clock(clock),
      m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setAccessibleName(accessibleNameText());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    text->installEventFilter(this);
    follow();
    connect(this, &QAbstractButton::clicked, this, &RunLogButton::openRunLog);

    // A path needs room: up to four lines, cut at the end, the whole of it in the tooltip and the
    // accessible name.
    m_notice = new ClampedText(4, Qt::ElideRight, text->parentWidget());
    m_notice->setFont(zuveBody(11).font);
    m_notice->setColour(ZuveTheme::warnAmber());
    m_notice->hide();
}

bool RunLogButton::openRunLog()
{
    const RunLog* log = RunLog::current();
    const std::optional<QString> path = log ? log->path() : std::nullopt;
    const bool opened = path && m_open(QUrl::fromLocalFile(*path));
    say(runLogNotice(path, opened));
    return opened;
}

void RunLogButton::say(const QString& notice)
{
    const int turn = ++m_noticeTurn;
    m_notice->setFullText(notice);
    m_notice->setVisible(!notice.isEmpty());
    // Read where the focus is: a screen reader on the button hears the description change.
    setAccessibleDescription(notice);
    if (notice.isEmpty())
        return;
    // Only the latest notice goes; an earlier one's time ending does not cut a later one short.
    m_clock.after(NoticeSeconds, this, [this, turn] {
        if (turn == m_noticeTurn)
            say({});
    });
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
    if (!showsFocusRing(this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, rect(), 3);
}

} // namespace zd
