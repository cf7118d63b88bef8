#include "TransferFooter.h"

#include "TransferDerived.h"

#include "kit/ProgressLine.h"
#include "kit/TextStyles.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zd {

namespace {
constexpr int BarMaxWidth = 280;
constexpr int BarHeight = 4;
} // namespace

TransferFooter::TransferFooter(QWidget* parent) : QWidget(parent)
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
    m_pace = new QLabel(this);
    m_pace->setTextFormat(Qt::PlainText);
    m_pace->setFont(monoFont(11));
    setTextColour(m_pace, ZuveTheme::textDim());
    m_pace->hide();
    row->addWidget(m_pace, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_clear = new ZuveButton(QStringLiteral("CLEAR"), borderedButton(zuveLabel(12).font), this);
    connect(m_clear, &QAbstractButton::clicked, this, &TransferFooter::clearPressed);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_upload = new ZuveButton(QStringLiteral("UPLOAD"), prominentButton(zuveLabel(13).font, ZuveTheme::zuveBlue(), QStringLiteral("arrow.up.circle.fill")), this);
    connect(m_upload, &QAbstractButton::clicked, this, &TransferFooter::uploadPressed);
    row->addWidget(m_upload, 0, Qt::AlignVCenter);
}

void TransferFooter::setLook(const FooterLook& look)
{
    m_bar->setVisible(look.sending);
    m_percent->setVisible(look.sending);
    m_bar->setProgress(look.progress, ZuveTheme::zuveBlue());
    m_percent->setText(look.percent);
    m_clear->setVisible(look.hasFiles);
    m_clear->setEnabled(!look.sending);
    m_upload->setLabel(look.uploadLabel);
    m_upload->setEnabled(look.uploadEnabled);
}

void TransferFooter::setPace(const QString& text)
{
    // The pace has a text only while an upload sends.
    m_pace->setText(text);
    m_pace->setVisible(!text.isEmpty());
}

} // namespace zd
