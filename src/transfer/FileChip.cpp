/*
 * Builds one file's chip in the drop box's grid and fills it from a ChipLook. setFile turns a
 * queued or hashing file into that look through chipLook and passes it, with the name and size, to
 * showFile, which sets every label, the bar and the remove button in one pass. setPace adds or
 * hides the optional pace text beside the status. The remove button only calls the callback given
 * at construction.
 */
#include "FileChip.h"

#include "ChipLook.h"
#include "TransferDerived.h"

#include "kit/ClampedText.h"
#include "kit/ElidedLabel.h"
#include "kit/Icons.h"
#include "kit/ProgressLine.h"
#include "kit/SymbolButton.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zd {

namespace {
constexpr double Corner = 10;
}

FileChip::FileChip(QString fileId, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_fileId(std::move(fileId))
{
    // The grid decides the width; the name gives way by shortening in the middle.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    // The top row holds the status symbol, the name over the size, and the remove button at the
    // right.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_symbol = new TextLabel(this);
    m_symbol->setFont(iconFont(16));
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Shortened in the middle, so a long name keeps both its start and its extension.
    m_name = new ElidedLabel(Qt::ElideMiddle, this);
    m_name->setFont(systemFont(12, QFont::Medium));
    setTextColour(m_name, ZuveTheme::textPrimary());
    texts->addWidget(m_name);
    m_size = new TextLabel(this);
    m_size->setTextFormat(Qt::PlainText);
    m_size->setFont(monoFont(10));
    setTextColour(m_size, ZuveTheme::textFaint());
    texts->addWidget(m_size);
    row->addLayout(texts, 1);
    // A 9-point bold cross in a 14 × 14 frame; showFile later renames the button after its file.
    m_remove = new SymbolButton(QCoreApplication::translate("Transfer", "Remove"), {QStringLiteral("xmark"), 9, QFont::Bold, ZuveTheme::textFaint(), QSize(14, 14)}, this);
    // The callback is moved into the connection, so the chip keeps no other copy of it.
    connect(m_remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // Below the top row come the progress bar and then the status, with the pace to its right.
    m_bar = new ProgressLine(2, this);
    column->addWidget(m_bar);
    // A failure's reason is read in full: two lines, then the rest in the tooltip.
    m_status = new ClampedText(2, Qt::ElideRight, this);
    m_status->setFont(systemFont(10));
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(m_status, 1, Qt::AlignTop);
    m_pace = new ElidedLabel(Qt::ElideRight, this);
    m_pace->setFont(systemFont(10));
    m_pace->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(m_pace, ZuveTheme::textDim());
    m_pace->hide();
    // Stays hidden until setPace gives it text.
    statusRow->addWidget(m_pace, 0, Qt::AlignTop);
    column->addLayout(statusRow);
}

void FileChip::setPace(const QString& text)
{
    m_pace->setFullText(text);
    m_pace->setVisible(!text.isEmpty());
    // Beside the pace the status keeps its one line: on a narrow chip the pace is shortened instead.
    const int statusWidth = QFontMetrics(m_status->font()).horizontalAdvance(m_status->fullText()) + 1;
    // An empty pace removes the minimum width, so the status may wrap to its two lines again.
    m_status->setMinimumWidth(text.isEmpty() ? 0 : statusWidth);
}

void FileChip::setFile(const QueuedFile& file)
{
    showFile(file.name, file.size, chipLook(file));
}

void FileChip::setFile(const HashingFile& file)
{
    showFile(file.name, file.size, chipLook(file));
}

void FileChip::showFile(const QString& name, qint64 size, const ChipLook& look)
{
    m_symbol->setText(iconLigature(look.symbol));
    setTextColour(m_symbol, look.symbolColour);
    m_name->setFullText(name);
    m_size->setText(formatSize(size));
    // The remove button's accessible name carries the file name, so a screen reader can tell each
    // chip's button apart.
    m_remove->setAccessibleName(QCoreApplication::translate("Transfer", "Remove %1").arg(name));
    // A disabled button still draws at the look's opacity, because SymbolButton applies that
    // opacity whether the button is enabled or not.
    m_remove->setEnabled(look.removable);
    m_remove->setDrawnOpacity(look.removeOpacity);
    m_bar->setProgress(look.progress, look.barColour, look.barOpacity);
    m_status->setFullText(look.statusText);
    m_status->setColour(look.textColour);
    // The chip itself reads as the file name, with its status as the description.
    setAccessibleName(name);
    setAccessibleDescription(look.statusText);
}

void FileChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(rgb(1, 1, 1, 0.04));
    painter.setPen(QPen(ZuveTheme::panelStroke(), 1));
    // Inset by half a pixel so that the 1 px antialiased border lands on whole pixels instead of
    // blurring across two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Corner, Corner);
}

} // namespace zd
