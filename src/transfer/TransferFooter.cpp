#include "TransferFooter.h"

#include "TransferDerived.h"

#include "kit/ProgressLine.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace zd {

namespace {
constexpr int BarMaxWidth = 280;
constexpr int BarHeight = 4;
// The upload button's text before the footer has a width of its own.
constexpr int UnplacedTextRoom = 480;
} // namespace

TransferFooter::TransferFooter(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_bar = new ProgressLine(BarHeight, this);
    m_bar->setMaximumWidth(BarMaxWidth);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    m_percent = new TextLabel(this);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setFont(monoFont(11));
    setTextColour(m_percent, ZuveTheme::textDim());
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    m_pace = new TextLabel(this);
    m_pace->setTextFormat(Qt::PlainText);
    m_pace->setFont(monoFont(11));
    setTextColour(m_pace, ZuveTheme::textDim());
    m_pace->hide();
    row->addWidget(m_pace, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_clear = new ZuveButton(QCoreApplication::translate("Transfer", "CLEAR"), borderedButton(zuveLabel(12).font), this);
    connect(m_clear, &QAbstractButton::clicked, this, &TransferFooter::clearPressed);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_upload = new ZuveButton(QCoreApplication::translate("Transfer", "UPLOAD"), prominentButton(zuveLabel(13).font, ZuveTheme::zuveBlue(), QStringLiteral("arrow.up.circle.fill")), this);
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
    m_uploadLabel = look.uploadLabel;
    fitUploadLabel();
    m_upload->setEnabled(look.uploadEnabled);
}

void TransferFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitUploadLabel();
}

void TransferFooter::fitUploadLabel()
{
    // The button takes what the row leaves it: "UPLOAD TO " stays whole and the puck's name gives
    // way, so a long name never pushes the button's words out of the window.
    const QFontMetricsF metrics(m_upload->style().font);
    int textRoom = UnplacedTextRoom;
    if (testAttribute(Qt::WA_Resized)) {
        const auto* row = static_cast<const QHBoxLayout*>(layout());
        int others = row->spacing(); // beside the flexible space before the buttons
        for (QWidget* other : {static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_percent), static_cast<QWidget*>(m_pace),
                               static_cast<QWidget*>(m_clear)})
            if (!other->isHidden())
                others += other->minimumSizeHint().width() + row->spacing();
        const int chrome = m_upload->sizeHint().width() - int(std::ceil(metrics.horizontalAdvance(m_upload->text())));
        textRoom = width() - row->contentsMargins().left() - row->contentsMargins().right() - others - chrome - 1;
    }
    m_upload->setLabel(fittedUploadLabel(m_uploadLabel, metrics, textRoom));
    // Read by assistive technology whole, on one line, without the marks that isolate the name.
    m_upload->setAccessibleName(m_uploadLabel);
}

void TransferFooter::setPace(const QString& text)
{
    // The pace has a text only while an upload sends.
    m_pace->setText(text);
    m_pace->setVisible(!text.isEmpty());
}

} // namespace zd
