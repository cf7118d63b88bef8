#include "BackupTile.h"

#include "BackupButton.h"
#include "LivePalette.h"
#include "ShowInFolder.h"

#include "link/BackupChannel.h"
#include "kit/CornerTicks.h"
#include "kit/Icons.h"
#include "kit/ProgressLine.h"
#include "kit/TextStyles.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zd {

namespace {
constexpr int ProgressWidth = 240;
} // namespace

BackupTile::BackupTile(BackupChannel& backup, QWidget* parent)
    : QWidget(parent), m_backup(backup), m_openFolder(showInFolder)
{
    setAccessibleName(QStringLiteral("ENCRYPTED BACKUP"));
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
    auto* symbol = new QLabel(this);
    symbol->setTextFormat(Qt::PlainText);
    symbol->setFont(iconFont(14));
    symbol->setText(iconLigature(QStringLiteral("externaldrive.badge.checkmark")));
    setTextColour(symbol, green);
    header->addWidget(symbol);
    auto* title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(namedFont(ZuveFonts::SemiBold, 13, 2));
    title->setText(QStringLiteral("ENCRYPTED BACKUP"));
    setTextColour(title, green);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(systemFont(11));
    column->addWidget(m_status);
    m_progress = new ProgressLine(4, this);
    m_progress->setFixedWidth(ProgressWidth);
    column->addWidget(m_progress);
    m_check = new QLabel(this);
    m_check->setTextFormat(Qt::PlainText);
    m_check->setFont(systemFont(11));
    column->addWidget(m_check);
    column->addStretch(1);
    row->addLayout(column, 1);

    m_show = new ZuveButton(QStringLiteral("Show in folder"), borderedButton(systemFont(12, QFont::Medium)), this);
    connect(m_show, &QAbstractButton::clicked, this, [this] {
        if (m_backup.lastBackupURL())
            m_openFolder(*m_backup.lastBackupURL());
    });
    row->addWidget(m_show, 0, Qt::AlignVCenter);
    m_button = new BackupButton(this);
    connect(m_button, &QAbstractButton::clicked, this, &BackupTile::requestBackup);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    for (auto changed : {&BackupChannel::statusChanged, &BackupChannel::progressChanged, &BackupChannel::lastBackupURLChanged,
                         &BackupChannel::checkChanged})
        connect(&backup, changed, this, &BackupTile::refresh);
    refresh();
}

void BackupTile::setConnected(bool connected)
{
    m_connected = connected;
    refresh();
}

void BackupTile::requestBackup()
{
    m_backup.request();
}

void BackupTile::refresh()
{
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
    m_check->setVisible(m_backup.status() == u"done" && !checkLine.isEmpty());
    m_show->setVisible(m_look.showInFolder);
    m_button->setLook(m_look.buttonText, m_look.buttonSymbol, m_connected, m_look.buttonEnabled);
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
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        drawCornerTicks(painter, size(), green);
    });
}

} // namespace zd
