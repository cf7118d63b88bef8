#include "ControlRow.h"

#include "ShellState.h"
#include "Sidebar.h"

#include "live/WorldClocks.h"
#include "voice/VoiceCaption.h"
#include "voice/VoiceControls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zd {

ControlRow::ControlRow(ShellState& shell, Clock& clock, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(clocksLeft(), 14, 16, 14);
    row->setSpacing(10);
    m_clocks = new WorldClocks({{QCoreApplication::translate("Clocks", "SF"), QStringLiteral("America/Los_Angeles")},
                                {QCoreApplication::translate("Clocks", "NEW YORK"), QStringLiteral("America/New_York")},
                                {QCoreApplication::translate("Clocks", "LONDON"), QStringLiteral("Europe/London")},
                                {QCoreApplication::translate("Clocks", "DUBAI"), QStringLiteral("Asia/Dubai")},
                                {QCoreApplication::translate("Clocks", "TOKYO"), QStringLiteral("Asia/Tokyo")}},
                               clock, this);
    row->addWidget(m_clocks, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_mic = new MicToggle(shell.voice(), this);
    row->addWidget(m_mic, 0, Qt::AlignVCenter);
    m_pill = new ListeningPill(shell.voice(), this);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    m_lock = makeLockButton([&shell] { shell.lockPressed(); }, this);
    row->addWidget(m_lock, 0, Qt::AlignVCenter);
    m_sever = makeSeverButton([&shell] { shell.severPressed(); }, this);
    row->addWidget(m_sever, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addStretch(1);
    // Placed by hand under the controls: in the layout it would push the row or the clocks.
    m_caption = new VoiceCaption(shell.voice(), clock, this);
    m_status = new VoiceStatusLine(shell.voice(), *m_caption, this);
    connect(m_status, &VoiceStatusLine::contentChanged, this, [this] {
        placeStatusLine();
        updateMask();
    });
}

QWidget* ControlRow::pill() const
{
    return m_pill;
}

void ControlRow::placeStatusLine()
{
    // From the pill's leading edge to the sever button's trailing edge, just under them.
    if (!m_status)
        return;
    const int left = m_pill->geometry().left();
    const int right = m_sever->geometry().right();
    m_status->setGeometry(left, m_pill->geometry().bottom() + 6, std::max(0, right - left + 1), m_status->height());
}

void ControlRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout()->activate();
    placeStatusLine();
    updateMask();
    if (controlsWidth() != m_controlsWidth) {
        m_controlsWidth = controlsWidth();
        emit controlsWidthChanged();
    }
}

bool ControlRow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The pill is as wide as its label, which changes with the voice turn: the row has just been
    // laid out anew, and the mask and the room left to the header's chip follow it.
    if (event->type() == QEvent::LayoutRequest) {
        placeStatusLine();
        updateMask();
        if (controlsWidth() != m_controlsWidth) {
            m_controlsWidth = controlsWidth();
            emit controlsWidthChanged();
        }
    }
    return handled;
}

int ControlRow::clocksLeft() const
{
    return Sidebar::Width + 16;
}

int ControlRow::controlsWidth() const
{
    // From the hints, so that it is known before the row is first laid out.
    const auto* row = static_cast<const QBoxLayout*>(layout()->itemAt(0)->layout());
    return row->contentsMargins().right() + m_mic->sizeHint().width() + m_pill->sizeHint().width()
           + m_lock->sizeHint().width() + m_sever->sizeHint().width() + 3 * row->spacing();
}

int ControlRow::widestControlsWidth() const
{
    return controlsWidth() - m_pill->sizeHint().width() + m_pill->widestWidth();
}

void ControlRow::arrangeClocks(const ClockRowFit& fit)
{
    if (fit == m_clocksFit)
        return;
    m_clocksFit = fit;
    m_clocks->arrange(fit.count, fit.cellWidth, fit.spacing);
    layout()->activate();
    placeStatusLine();
    updateMask();
}

void ControlRow::updateMask()
{
    QRegion region;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == m_status) // no glow, and nothing to draw while it is hidden
            region += child->isVisibleTo(this) ? child->geometry() : QRect();
        else
            region += child->geometry().adjusted(-24, -24, 24, 24); // room for glows
    }
    setMask(region);
}

} // namespace zd
