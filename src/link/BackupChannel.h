#pragma once

#include "BackupCheck.h"
#include "BackupSpool.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zd {

class Clock;

// Backups of the puck: the request, the framed archive stream with its progress, and the saved
// file. `status` is empty before the first backup, then "backing", and "done" once saved, or
// "failed" when the archive could not be saved or the link ended before it was complete.
//
// Each saved archive is then read back on a worker thread (`check`): checking, then how many files
// it holds, or that it is damaged. A damaged archive is kept as it is: it may be all there is.
class BackupChannel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(std::optional<QUrl> lastBackupURL READ lastBackupURL NOTIFY lastBackupURLChanged)
    Q_PROPERTY(zd::BackupCheck check READ check NOTIFY checkChanged)

public:
    // `send` writes a request's bytes to the connected puck's backup characteristic and tells
    // whether there was one to write to. The clock names the saved files.
    BackupChannel(Clock& clock, std::function<bool(const QByteArray&)> send, QObject* parent = nullptr);

    double progress() const { return m_progress; }
    const QString& status() const { return m_status; }
    const std::optional<QUrl>& lastBackupURL() const { return m_lastBackupURL; }
    // The check of `lastBackupURL`'s archive; its line of text is backupCheckText().
    const BackupCheck& check() const { return m_check; }

    // Where backups are saved: the user's backup folder (backupFolderPath()) unless told otherwise.
    void setFolder(const QString& folder);
    QString folder() const;

    // Asks the connected puck for a backup; without one nothing changes.
    void request();
    // One frame of the backup characteristic.
    void handleBackup(const QByteArray& value);
    // The link ended: the rest of a backup in progress will not come, so what arrived is dropped
    // and the backup is failed, and the user may ask again.
    void linkEnded();

signals:
    void progressChanged();
    void statusChanged();
    void lastBackupURLChanged();
    void checkChanged();
    // A complete archive could not be saved, and why.
    void saveFailed(const QString& reason);

private:
    void set(double progress, const QString& status);
    void setCheck(BackupCheck check);

    Clock& m_clock;
    std::function<bool(const QByteArray&)> m_send;
    double m_progress = 0;
    QString m_status;
    std::optional<QUrl> m_lastBackupURL;
    std::optional<QString> m_folder; // looked up when needed, so a changed home is followed
    BackupSpool m_received;
    qint64 m_expected = 0; // the size the puck announced last; kept after a backup completes
    BackupCheck m_check;
    BackupChecker m_checker;
};

} // namespace zd
