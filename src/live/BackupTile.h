#pragma once

#include "LiveDerived.h"
#include "ShowInFolder.h"

#include "kit/PaintCache.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace zd {

class BackupChannel;
class ClampedText;
class Clock;
class ProgressLine;
class ZuveButton;

// The encrypted-backup tile at the foot of the dashboard: what the last backup came to, its
// progress while it runs, and the button that asks the connected puck for one. A finished backup
// offers to show its file in the desktop's file manager, and says for a few seconds where the file
// is when nothing on the desktop can show it.
class BackupTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 84;
    // How long the notice that the folder could not be shown stays: long enough to read a path.
    static constexpr double NoticeSeconds = 8;
    using FolderOpener = std::function<void(const QUrl&)>;

    BackupTile(BackupChannel& backup, Clock& clock, QWidget* parent = nullptr);

    void setConnected(bool connected);
    // Asks the puck for a backup, as the button does.
    void requestBackup();
    // One more line under a finished backup's status (what a check of the saved archive found);
    // empty for none.
    // How "Show in folder" shows the file, the whole of it; by default it asks the desktop
    // (`setFolderDesktop`) and says so when nothing there could.
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }
    // The desktop the default opener asks; the real one unless a test scripts its answers.
    void setFolderDesktop(FolderDesktop desktop) { m_desktop = std::move(desktop); }

    const BackupLook& look() const { return m_look; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* checkLabel() const { return m_check; }
    ProgressLine* progressLine() const { return m_progress; }
    ZuveButton* backupButton() const { return m_button; }
    ZuveButton* showButton() const { return m_show; }
    ClampedText* folderNotice() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void sayFolder(const QString& notice);

    BackupChannel& m_backup;
    Clock& m_clock;
    bool m_connected = false;
    BackupLook m_look;
    QLabel* m_status;
    QLabel* m_check;
    ProgressLine* m_progress;
    ZuveButton* m_button;
    ZuveButton* m_show;
    ClampedText* m_notice;
    FolderDesktop m_desktop = FolderDesktop::system();
    FolderOpener m_openFolder;
    int m_noticeTurn = 0;
    PaintCache m_cache;
};

} // namespace zd
