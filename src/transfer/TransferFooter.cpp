#include "TransferFooter.h"

#include "Buttons.h"
#include "ProgressLine.h"
#include "TransferDerived.h"

#include "link/BluetoothManager.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zd {

namespace {
constexpr int BarMaxWidth = 280;
constexpr int BarHeight = 4;
} // namespace

TransferFooter::TransferFooter(BluetoothManager& bt, QWidget* parent) : QWidget(parent), m_bt(bt)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_bar = new ProgressLine(BarHeight, this);
    m_bar->setMaximumWidth(BarMaxWidth);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    m_percent = new QLabel(this);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setFont(monoFont(11));
    setTextColour(m_percent, ZuveTheme::textDim());
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_clear = new LabelButton(QStringLiteral("CLEAR"), {zuveLabel(12).font, {}, Qt::transparent}, this);
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_bt.clearQueue(); });
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_upload = new LabelButton(uploadButtonLabel(bt), {zuveLabel(13).font, QStringLiteral("arrow.up.circle.fill"), ZuveTheme::zuveBlue()}, this);
    connect(m_upload, &QAbstractButton::clicked, this, [this] { m_bt.uploadToSelected(); });
    row->addWidget(m_upload, 0, Qt::AlignVCenter);
    refresh();
}

void TransferFooter::refresh()
{
    const bool sending = m_bt.isSending();
    m_bar->setVisible(sending);
    m_percent->setVisible(sending);
    m_bar->setProgress(m_bt.overallProgress(), ZuveTheme::zuveBlue());
    m_percent->setText(percentText(m_bt.overallProgress()));
    m_clear->setVisible(!m_bt.queue().isEmpty() || !m_bt.hashingFiles().isEmpty());
    m_clear->setEnabled(!sending);
    m_upload->setLabel(uploadButtonLabel(m_bt));
    m_upload->setEnabled(canUpload(m_bt));
}

} // namespace zd
