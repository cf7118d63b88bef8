#include "StatusLine.h"

#include "TransferDerived.h"

#include "link/BluetoothManager.h"
#include "kit/ElidedLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zd {

StatusLine::StatusLine(const BluetoothManager& bt, QWidget* parent) : QWidget(parent), m_bt(bt)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_dot = new ZuveStatusDot(dotColor(bt), dotPulses(bt), this);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addSpacing(-ZuveStatusDot::GlowMargin);
    m_summary = new QLabel(this);
    setStyledText(m_summary, {}, zuveBody(12), ZuveTheme::textPrimary());
    row->addWidget(m_summary);
    m_separator = new QLabel(this);
    setStyledText(m_separator, QStringLiteral("·"), zuveBody(13), ZuveTheme::textFaint());
    row->addWidget(m_separator);
    m_event = new ElidedLabel(Qt::ElideMiddle, this);
    m_event->setFont(monoFont(11));
    setTextColour(m_event, ZuveTheme::textDim());
    row->addWidget(m_event, 1);
    refresh();
}

void StatusLine::refresh()
{
    m_dot->setColour(dotColor(m_bt));
    m_dot->setPulses(dotPulses(m_bt));
    m_summary->setText(m_bt.state().summary());
    const bool hasEvent = !m_bt.lastEvent().isEmpty();
    m_separator->setVisible(hasEvent);
    m_event->setVisible(hasEvent);
    m_event->setFullText(m_bt.lastEvent());
}

} // namespace zd
