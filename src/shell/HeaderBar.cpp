#include "HeaderBar.h"

#include "LinkStatus.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "kit/PeerLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace zd {

namespace {
// The chip's capsule: white at 5 % outlined in panelStroke.
class Chip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(rgb(1, 1, 1, 0.05));
        painter.setPen(QPen(ZuveTheme::panelStroke(), 1));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};
} // namespace

HeaderBar::HeaderBar(BluetoothManager& bt, Clock& clock, QWidget* parent) : QWidget(parent), m_bt(bt), m_clock(clock)
{
    setFixedHeight(Height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(14);
    row->addStretch(1);

    m_chip = new Chip(this);
    m_chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* chipRow = new QHBoxLayout(m_chip);
    // 6 above and below the text; the dot's glow may reach into that padding.
    const int textHeight = QFontMetrics(systemFont(12, QFont::Normal, 0.2)).height();
    const int padV = std::max(0, 6 - (ZuveStatusDot::Diameter + 2 * ZuveStatusDot::GlowMargin - textHeight + 1) / 2);
    chipRow->setContentsMargins(14 - ZuveStatusDot::GlowMargin, padV, 14, padV);
    chipRow->setSpacing(10 - ZuveStatusDot::GlowMargin);
    m_dot = new ZuveStatusDot(statusColor(bt), false, m_chip);
    chipRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_label = new PeerLabel(m_chip);
    m_label->setFont(systemFont(12, QFont::Normal, 0.2));
    m_label->setMaximumWidth(MaxLabelWidth);
    chipRow->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);

    connect(&m_bt, &BluetoothManager::stateChanged, this, &HeaderBar::rebuildChip);
    connect(&m_bt, &BluetoothManager::lastConnectedAtChanged, this, &HeaderBar::rebuildChip);
    connect(&m_bt, &BluetoothManager::lastConnectedDeviceChanged, this, &HeaderBar::rebuildChip);
    rebuildChip();
    m_clock.after(1.0, this, [this] { tick(); });
}

void HeaderBar::tick()
{
    rebuildChip();
    m_clock.after(1.0, this, [this] { tick(); });
}

void HeaderBar::rebuildChip()
{
    m_dot->setColour(statusColor(m_bt));
    const StatusLabelParts parts = statusLabelParts(m_bt);
    m_label->setPeerText({}, parts.name, parts.words);
    setTextColour(m_label, statusEmphasis(m_bt) ? ZuveTheme::textPrimary() : ZuveTheme::textDim());
    m_chip->setAccessibleName(m_label->fullText());
    if (chipWidth() != m_chipWidth) {
        m_chipWidth = chipWidth();
        emit chipWidthChanged();
    }
}

int HeaderBar::chipWidth() const
{
    return m_chip->sizeHint().width();
}

void HeaderBar::setChipReserve(int width)
{
    QMargins margins = layout()->contentsMargins();
    if (margins.right() == width)
        return;
    margins.setRight(width);
    layout()->setContentsMargins(margins);
}

} // namespace zd
