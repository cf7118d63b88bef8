#include "PuckRow.h"

#include "TransferDerived.h"

#include "kit/FocusRing.h"
#include "kit/PeerLabel.h"
#include "kit/Icons.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

namespace zd {

namespace {
constexpr int PadH = 14;
constexpr int PadV = 10;
constexpr int Gap = 8;
constexpr double Corner = 12;

QLabel* plainLabel(const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new TextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColour(label, colour);
    return label;
}
} // namespace

PuckRow::PuckRow(const ZuveDevice& device, bool selected, bool live, std::function<void()> pick, QWidget* parent)
    : ChoiceButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [pick = std::move(pick)] { pick(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(PadH - ZuveStatusDot::GlowMargin, PadV, PadH, PadV);
    row->setSpacing(0);
    m_dot = new ZuveStatusDot(ZuveTheme::zuveBlue(), false, this);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addSpacing(Gap - ZuveStatusDot::GlowMargin);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The name is the peer's: one line, cut with "…" to the row's room instead of widening it.
    m_name = new PeerLabel(this);
    m_name->setFont(systemFont(14, QFont::Medium));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextColour(m_name, ZuveTheme::textPrimary());
    m_detail = plainLabel(monoFont(10), ZuveTheme::textFaint(), this);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    m_check = plainLabel(iconFont(16), ZuveTheme::zuveBlue(), this);
    m_check->setText(iconLigature(QStringLiteral("checkmark.circle.fill")));
    // Hidden but keeping its room, so picking a row does not shift its text.
    QSizePolicy keep = m_check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_check->setSizePolicy(keep);
    row->addSpacing(Gap);
    row->addWidget(m_check, 0, Qt::AlignVCenter);

    setDevice(device, selected, live);
}

void PuckRow::setDevice(const ZuveDevice& device, bool selected, bool live)
{
    m_device = device;
    setChosen(selected);
    m_live = live;
    const QString name = puckRowName(device);
    setText(name);
    setAccessibleName(name);
    m_name->setPeerText({}, name);
    m_detail->setText(puckDetailLine(device));
    setAccessibleDescription(m_detail->text());
    m_dot->setColour(live ? ZuveTheme::okGreen() : ZuveTheme::zuveBlue());
    m_dot->setPulses(live);
    // Each part repaints itself where it changed (the button when chosen, the labels when their
    // text did); the same puck told again, on every advertisement, paints nothing.
    m_check->setVisible(selected);
}

void PuckRow::paintEvent(QPaintEvent* event)
{
    // Drawn once per look and copied: the background moves under the row all the time.
    const bool selected = chosen();
    const bool down = isDown();
    const bool ring = showsFocusRing(this);
    m_picture.paint(this, event, std::tuple{selected, down, ring}, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(selected ? withOpacity(ZuveTheme::zuveBlue(), 0.10) : rgb(1, 1, 1, down ? 0.06 : 0.03));
        painter.setPen(QPen(selected ? withOpacity(ZuveTheme::zuveBlue(), 0.5) : ZuveTheme::panelStroke(), 1));
        painter.drawRoundedRect(r, Corner, Corner);
        if (ring)
            paintFocusRing(painter, r, Corner);
    });
}

} // namespace zd
