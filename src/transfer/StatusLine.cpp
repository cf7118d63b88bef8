/*
 * Shows the link in one row: a status dot, a summary elided on the right, a "·" separator and the
 * latest event elided in the middle. The event takes the row's spare width through its stretch of
 * 1. setLook copies a StatusLineLook onto these widgets and may be called repeatedly.
 */
#include "StatusLine.h"

#include "TransferDerived.h"

#include "kit/ElidedLabel.h"
#include "kit/PeerText.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zd {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_dot = new ZuveStatusDot(ZuveTheme::textFaint(), false, this);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    // The negative spacing pulls the summary back by the dot's glow margin, so the gap is measured
    // from the visible dot.
    row->addSpacing(-ZuveStatusDot::GlowMargin);
    // The summary may hold a puck's name: one line, shortened rather than widening the screen.
    m_summary = new ElidedLabel(Qt::ElideRight, this);
    setStyledText(m_summary, {}, zuveBody(12), ZuveTheme::textPrimary());
    row->addWidget(m_summary);
    m_separator = new TextLabel(this);
    setStyledText(m_separator, QStringLiteral("·"), zuveBody(13), ZuveTheme::textFaint());
    row->addWidget(m_separator);
    m_event = new ElidedLabel(Qt::ElideMiddle, this);
    m_event->setFont(monoFont(11));
    setTextColour(m_event, ZuveTheme::textDim());
    row->addWidget(m_event, 1);
}

void StatusLine::setLook(const StatusLineLook& look)
{
    m_dot->setColour(look.dotColour);
    m_dot->setPulses(look.pulses);
    m_summary->setFullText(oneLinePeerText(look.summary));
    setTextColour(m_summary, look.summaryColour);
    // The separator and event are hidden together when there is no event, so no lone "·" is left.
    const bool hasEvent = !look.event.isEmpty();
    m_separator->setVisible(hasEvent);
    m_event->setVisible(hasEvent);
    m_event->setFullText(look.event);
}

} // namespace zd
