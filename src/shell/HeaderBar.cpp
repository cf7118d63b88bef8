/*
 * Builds the header's status chip, a capsule holding the link's dot and a label, pushed to the
 * trailing end by a stretch. rebuildChip reads the link through the LinkStatus functions on each
 * link signal and once a second, fills the label at the detail the top row chose, and measures the
 * chip's width at every detail. When those widths or the current width change it emits
 * chipWidthChanged; the top row then answers through setChipDetail and setChipReserve, and
 * setChipDetail rebuilds again.
 */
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

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
// 14 from the capsule's ends to the dot and to the text's end; the dot's widget carries its glow
// around it.
constexpr int DotLead = 14 - ZuveStatusDot::GlowMargin;
// The dot's widget is as wide as its glow on both sides; DotLead takes off one glow margin so the
// visible dot still sits 14 from the capsule's end.
constexpr int DotWidth = ZuveStatusDot::Diameter + 2 * ZuveStatusDot::GlowMargin;
constexpr int TextEnd = 14;

// The chip's capsule: white at 5 % outlined in panelStroke.
class Chip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-pixel stroke lands on whole pixels; a radius of half the
        // height makes the ends fully round.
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
    // Half of what the dot's widget stands taller than the text comes out of the 6, never below 0;
    // a 20-high dot widget with 16-high text takes (20 - 16 + 1) / 2 = 2, leaving 4 above and
    // below.
    const int padV = std::max(0, 6 - (ZuveStatusDot::Diameter + 2 * ZuveStatusDot::GlowMargin - textHeight + 1) / 2);
    chipRow->setContentsMargins(DotLead, padV, TextEnd, padV);
    chipRow->setSpacing(10 - ZuveStatusDot::GlowMargin);
    m_dot = new ZuveStatusDot(statusColor(bt), false, m_chip);
    chipRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_label = new PeerLabel(m_chip);
    m_label->setFont(systemFont(12, QFont::Normal, 0.2));
    chipRow->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);

    connect(&m_bt, &BluetoothManager::stateChanged, this, &HeaderBar::rebuildChip);
    connect(&m_bt, &BluetoothManager::lastConnectedAtChanged, this, &HeaderBar::rebuildChip);
    connect(&m_bt, &BluetoothManager::lastConnectedDeviceChanged, this, &HeaderBar::rebuildChip);
    rebuildChip();
    // tick schedules the next second itself, so the chip keeps rebuilding once a second and the
    // idle age advances.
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
    const QString words = statusWords(m_bt);
    // Full shows the name and words apart; Words shows only the state's words; Dot and Hidden
    // empty the label.
    switch (m_detail) {
    case ChipDetail::Full: m_label->setPeerText({}, parts.name, parts.words); break;
    case ChipDetail::Words: m_label->setPeerText(words, {}); break;
    case ChipDetail::Dot:
    case ChipDetail::Hidden: m_label->setPeerText({}, {}); break;
    }
    m_label->setVisible(m_detail == ChipDetail::Full || m_detail == ChipDetail::Words);
    m_chip->setVisible(m_detail != ChipDetail::Hidden);
    // Alone, the dot sits in the middle of its capsule.
    QMargins margins = m_chip->layout()->contentsMargins();
    // With the dot alone the trailing margin equals the leading one, which centres the dot in the
    // capsule.
    margins.setRight(m_detail == ChipDetail::Dot ? DotLead : TextEnd);
    m_chip->layout()->setContentsMargins(margins);
    const int chrome = DotLead + DotWidth + m_chip->layout()->spacing() + TextEnd;
    // The label gets what the room leaves after margins, dot and spacing, clamped to 0 to
    // MaxLabelWidth; a room of 200 with 40 of chrome allows 160.
    m_label->setMaximumWidth(std::clamp(m_room - chrome, 0, int(MaxLabelWidth)));
    setTextColour(m_label, statusEmphasis(m_bt) ? ZuveTheme::textPrimary() : ZuveTheme::textDim());
    const QString whole = parts.name + parts.words;
    m_chip->setAccessibleName(whole);
    // The tooltip only appears when the chip shows less than the whole line.
    m_chip->setToolTip(m_detail == ChipDetail::Full ? QString() : whole);

    // A name longer than LeastNameCharacters keeps its first six characters and an ellipsis: a
    // 12-character name becomes 6 characters and "…".
    const QString shortName = parts.name.size() > LeastNameCharacters
                                  ? parts.name.left(LeastNameCharacters) + QStringLiteral("…")
                                  : parts.name;
    // Widths for the whole line, the shortened name, the words alone and the dot alone, from
    // widest to narrowest, so the top row can pick a detail without the chip laying out each one.
    const ChipWidths widths{chipWidthFor(whole), chipWidthFor(shortName + parts.words), chipWidthFor(words),
                            chipWidthFor({})};
    // Emitting only on a change, with setChipDetail returning early on the same detail and room,
    // stops the top row's answer from looping back here.
    if (widths != m_widths || chipWidth() != m_chipWidth) {
        m_widths = widths;
        m_chipWidth = chipWidth();
        emit chipWidthChanged();
    }
}

int HeaderBar::chipWidthFor(const QString& text) const
{
    // The chip's margins and dot, and the label at the width it would ask for.
    if (text.isEmpty())
        return DotLead + DotWidth + DotLead;
    // The fractional advance is rounded up and one pixel added, so the label is not cut short by
    // rounding.
    const int label = int(std::ceil(QFontMetricsF(m_label->font()).horizontalAdvance(text))) + 1;
    return DotLead + DotWidth + m_chip->layout()->spacing() + std::min(label, int(MaxLabelWidth)) + TextEnd;
}

int HeaderBar::chipWidth() const
{
    return m_chip->sizeHint().width();
}

ChipWidths HeaderBar::chipWidths() const
{
    return m_widths;
}

void HeaderBar::setChipDetail(ChipDetail detail, int room)
{
    // Unchanged detail and room skip the rebuild, and so skip any further chipWidthChanged.
    if (detail == m_detail && room == m_room)
        return;
    m_detail = detail;
    m_room = room;
    rebuildChip();
}

void HeaderBar::setChipReserve(int width)
{
    QMargins margins = layout()->contentsMargins();
    // An unchanged reserve leaves the layout's margins alone.
    if (margins.right() == width)
        return;
    margins.setRight(width);
    layout()->setContentsMargins(margins);
}

} // namespace zd
