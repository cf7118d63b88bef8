#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace zd {

inline const QString ZUVE_BACKUP_FOLDER_NAME = QStringLiteral("Zuve Puck Backups");

// Where backups go: "Zuve Puck Backups" in the user's documents folder.
QString backupFolderPath();

struct BackupSaveError {
    QString reason;
};

// Saves a received archive as "puck-config-<unixSeconds>.tar.gz" in `folder` (created when
// missing), or "-2", "-3", … before ".tar.gz" when that name is taken: an earlier backup is never
// overwritten. The bytes go to a temporary file in the folder first and are renamed into place,
// so a reader never sees a half-written archive. Gives the saved file's path, or why it failed.
std::variant<QString, BackupSaveError> saveBackupArchive(const QByteArray& archive, const QString& folder,
                                                         qint64 unixSeconds);

} // namespace zd
