/*
 * Builds the backup tile's widgets and keeps them in step with the backup channel. Each status,
 * progress, last-URL or check signal runs refresh, which derives a BackupLook and applies it to
 * the labels, progress line and buttons. Show in folder hands the last backup's URL to a
 * replaceable opener. The default opener asks the desktop and, when that fails, shows a timed
 * notice through sayFolder. Notices are numbered, so only the latest one's timer may clear it.
 */
#include "BackupTile.h"

#include "LivePalette.h"

#include "core/Clock.h"
#include "link/BackupChannel.h"
#include "kit/ClampedText.h"
#include "kit/CornerTicks.h"
#include "kit/Icons.h"
#include "kit/ProgressLine.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zd {

namespace {
constexpr int ProgressWidth = 240;

// The backup button in the live green while a puck is there, greyed without one.
ButtonStyle backupButtonStyle(const BackupLook& look)
{
    // The last argument greys the button when the look is not lit.
    return tintedCapsuleButton(namedFont(ZuveFonts::SemiBold, 12, 2), LivePalette::OKGREEN(), look.buttonSymbol, !look.buttonLit);
}

// A smaller capsule of the same green: a way to the file, beside the tile's main action.
ButtonStyle showInFolderStyle()
{
    ButtonStyle style = tintedCapsuleButton(systemFont(12, QFont::Medium), LivePalette::OKGREEN());
    style.height = 32;
    style.padding = 14;
    return style;
}
} // namespace

BackupTile::BackupTile(BackupChannel& backup, Clock& clock, QWidget* parent)
    : QWidget(parent), m_backup(backup), m_clock(clock)
{
    // This is the default opener, which setFolderOpener can replace. Its callback holds a
    // QPointer, so it touches nothing once the tile has been destroyed.
    m_openFolder = [this](const QUrl& file) {
        // m_desktop is read when the button is used, so a later setFolderDesktop still applies.
        showInFolder(
            file,
            [tile = QPointer<BackupTile>(this), file](bool shown) {
                // Only a failure to show the folder produces a notice.
                if (tile && !shown)
                    tile->sayFolder(folderNotShownNotice(file, QCoreApplication::translate("Live", "the backup")));
            },
            m_desktop);
    };
    setAccessibleName(QCoreApplication::translate("Live", "ENCRYPTED BACKUP"));
    setFixedHeight(Height);
    const QColor& green = LivePalette::OKGREEN();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(26, 0, 26, 0);
    row->setSpacing(20);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    column->addStretch(1);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* symbol = new TextLabel(this);
    symbol->setTextFormat(Qt::PlainText);
    symbol->setFont(iconFont(14));
    symbol->setText(iconLigature(QStringLiteral("externaldrive.badge.checkmark")));
    setTextColour(symbol, green);
    header->addWidget(symbol);
    auto* title = new TextLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(namedFont(ZuveFonts::SemiBold, 13, 2));
    title->setText(QCoreApplication::translate("Live", "ENCRYPTED BACKUP"));
    setTextColour(title, green);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    m_status = new TextLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(systemFont(11));
    column->addWidget(m_status);
    m_progress = new ProgressLine(4, this);
    m_progress->setFixedWidth(ProgressWidth);
    column->addWidget(m_progress);
    m_check = new TextLabel(this);
    m_check->setTextFormat(Qt::PlainText);
    m_check->setFont(systemFont(11));
    column->addWidget(m_check);
    // One line, cut at the end; the whole of it in the tooltip and the accessible name.
    m_notice = new ClampedText(1, Qt::ElideRight, this);
    m_notice->setFont(systemFont(11));
    m_notice->setColour(ZuveTheme::warnAmber());
    // The notice stays hidden until sayFolder has something to say.
    m_notice->hide();
    column->addWidget(m_notice);
    column->addStretch(1);
    row->addLayout(column, 1);

    m_show = new ZuveButton(QCoreApplication::translate("Live", "Show in folder"), showInFolderStyle(), this);
    connect(m_show, &QAbstractButton::clicked, this, [this] {
        // Any earlier notice is cleared before a new attempt.
        sayFolder({});
        // With no finished backup, the click only clears the notice.
        if (m_backup.lastBackupURL())
            m_openFolder(*m_backup.lastBackupURL());
    });
    row->addWidget(m_show, 0, Qt::AlignVCenter);
    // The button starts with no label or style; refresh gives it both.
    m_button = new ZuveButton(QString(), ButtonStyle{}, this);
    connect(m_button, &QAbstractButton::clicked, this, &BackupTile::requestBackup);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    // Any of these changes runs the whole refresh.
    for (auto changed : {&BackupChannel::statusChanged, &BackupChannel::progressChanged, &BackupChannel::lastBackupURLChanged,
                         &BackupChannel::checkChanged})
        connect(&backup, changed, this, &BackupTile::refresh);
    // Every widget is filled now rather than at the first signal.
    refresh();
}

void BackupTile::setConnected(bool connected)
{
    // Connection is not one of the channel's signals, so the owner reports it here.
    m_connected = connected;
    refresh();
}

void BackupTile::requestBackup()
{
    m_backup.request();
}

void BackupTile::refresh()
{
    // Status, progress, connection and whether a backup file exists together decide the look.
    m_look = backupLook(m_backup.status(), m_backup.progress(), m_connected, m_backup.lastBackupURL().has_value());
    m_status->setText(m_look.status);
    setTextColour(m_status, m_look.statusDanger ? Zuve::danger() : withOpacity(LivePalette::OKGREEN(), 0.72));
    m_progress->setVisible(m_look.showProgress);
    m_progress->setProgress(m_look.progress, LivePalette::OKGREEN());
    // What reading the saved archive back found; a damaged one is kept, and says so in the danger colour.
    const QString checkLine = backupCheckText(m_backup.check());
    m_check->setText(checkLine);
    const bool damaged = m_backup.check().state == BackupCheck::State::Damaged;
    setTextColour(m_check, damaged ? Zuve::danger() : withOpacity(LivePalette::OKGREEN(), 0.72));
    // The check line shows only once the status is done and the check produced words.
    m_check->setVisible(m_backup.status() == u"done" && !checkLine.isEmpty());
    m_show->setVisible(m_look.showInFolder);
    // When Show in folder is hidden, a notice still showing for it is cleared.
    if (!m_look.showInFolder && m_notice->isVisibleTo(this))
        sayFolder({});
    const ButtonStyle style = backupButtonStyle(m_look);
    // The button is restyled only when its symbol or foreground differs, so plain progress updates
    // leave its style alone.
    if (style.symbol != m_button->style().symbol || style.foreground != m_button->style().foreground)
        m_button->setStyle(style);
    m_button->setLabel(m_look.buttonText);
    m_button->setEnabled(m_look.buttonEnabled);
}

void BackupTile::sayFolder(const QString& notice)
{
    // Every call takes a new turn, clearing ones included, so clearing also stops the pending
    // timeout of the notice before it.
    const int turn = ++m_noticeTurn;
    m_notice->setFullText(notice);
    m_notice->setVisible(!notice.isEmpty());
    // Read where the focus is: a screen reader on the button hears the description change.
    m_show->setAccessibleDescription(notice);
    if (notice.isEmpty())
        return;
    // Only the latest notice goes; an earlier one's time ending does not cut a later one short.
    m_clock.after(NoticeSeconds, this, [this, turn] {
        if (turn == m_noticeTurn)
            sayFolder({});
    });
}

void BackupTile::paintEvent(QPaintEvent* event)
{
    m_cache.paint(this, event, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor& green = LivePalette::OKGREEN();
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(tile, rgb(0.02, 0.04, 0.03, 0.42));
        painter.setPen(QPen(withOpacity(green, 0.3), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-point border on whole pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        drawCornerTicks(painter, size(), green);
    });
}

} // namespace zd
