#pragma once

#include "LiveDerived.h"

#include "kit/PaintCache.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace zd {

class BackupButton;
class BackupChannel;
class ProgressLine;
class ZuveButton;

// The encrypted-backup tile at the foot of the dashboard: what the last backup came to, its
// progress while it runs, and the button that asks the connected puck for one. A finished backup
// offers to show its file in the desktop's file manager.
class BackupTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 84;
    using FolderOpener = std::function<void(const QUrl&)>;

    explicit BackupTile(BackupChannel& backup, QWidget* parent = nullptr);

    void setConnected(bool connected);
    // Asks the puck for a backup, as the button does.
    void requestBackup();
    // One more line under a finished backup's status (what a check of the saved archive found);
    // empty for none.
    // How "Show in folder" shows the file; the desktop's file manager unless a test says otherwise.
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    const BackupLook& look() const { return m_look; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* checkLabel() const { return m_check; }
    ProgressLine* progressLine() const { return m_progress; }
    BackupButton* backupButton() const { return m_button; }
    ZuveButton* showButton() const { return m_show; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    BackupChannel& m_backup;
    bool m_connected = false;
    BackupLook m_look;
    QLabel* m_status;
    QLabel* m_check;
    ProgressLine* m_progress;
    BackupButton* m_button;
    ZuveButton* m_show;
    FolderOpener m_openFolder;
    PaintCache m_cache;
};

} // namespace zd
