/*
 * Builds the backup folder path under the user's documents folder and saves an archive there. The
 * bytes are written and flushed to a hidden temporary file in that folder, made readable and
 * writable by the owner only, then renamed to the first free numbered name.
 */
#include "BackupFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zd {

QString backupFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(ZUVE_BACKUP_FOLDER_NAME);
}

std::variant<QString, BackupSaveError> saveBackupArchive(const QByteArray& archive, const QString& folder,
                                                         qint64 unixSeconds)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return BackupSaveError{QStringLiteral("cannot create folder ") + folder};

    // The temporary file sits in the target folder so that moving it into place is a rename within
    // one folder; Qt replaces the XXXXXX with random characters.
    QTemporaryFile temporary(dir.filePath(QStringLiteral(".puck-config-XXXXXX.part")));
    if (!temporary.open())
        return BackupSaveError{temporary.errorString()};
    if (temporary.write(archive) != archive.size() || !temporary.flush())
        return BackupSaveError{temporary.errorString()};
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString stem = QStringLiteral("puck-config-") + QString::number(unixSeconds);
    // With unixSeconds 1000 the names tried are puck-config-1000.tar.gz, then
    // puck-config-1000-2.tar.gz, and so on up to -9999.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = stem + (attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)) + QStringLiteral(".tar.gz");
        const QString path = dir.filePath(name);
        // QFile::rename refuses to replace an existing file, so a name taken between the check
        // and the rename is not overwritten either: the next attempt takes the next name.
        if (QFile::exists(path))
            continue;
        if (temporary.rename(path)) {
            // Without this, destroying the temporary file on return would delete the renamed
            // backup.
            temporary.setAutoRemove(false);
            return path;
        }
        // The name is still free, so the rename failed for another reason than a collision, and
        // trying further names would not help.
        if (!QFile::exists(path))
            return BackupSaveError{temporary.errorString()};
    }
    return BackupSaveError{QStringLiteral("no free file name for ") + stem};
}

} // namespace zd
