/*
 * Collects an incoming archive in a temporary file that is opened on the first append and not
 * before. It counts every byte, whether or not it could be kept, and keeps the first failure until
 * the next clear. Saving flushes the file, restricts it to the owner, renames it to the first free
 * numbered name, and empties the spool on every outcome.
 */
#include "BackupSpool.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zd {

QString backupFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(ZUVE_BACKUP_FOLDER_NAME);
}

BackupSpool::BackupSpool() = default;
BackupSpool::~BackupSpool() = default;

void BackupSpool::clear()
{
    // Until a save turns auto-removal off, this deletes the part file still on disk.
    m_file.reset(); // removes the temporary file
    m_size = 0;
    m_failure.reset();
}

bool BackupSpool::ensureOpen(const QString& folder)
{
    if (m_file)
        return true;
    // A kept failure stops any retry until clear(), so a failing folder is not tried again for
    // every chunk.
    if (m_failure)
        return false;
    if (!QDir(folder).mkpath(QStringLiteral("."))) {
        m_failure = QStringLiteral("cannot create folder ") + folder;
        return false;
    }
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".puck-config-XXXXXX.part")));
    if (!file->open()) {
        m_failure = file->errorString();
        return false;
    }
    m_file = std::move(file);
    return true;
}

void BackupSpool::append(const char* bytes, qsizetype count)
{
    // Counted before writing, so size() reflects bytes received even when they could not be
    // stored.
    m_size += count;
    if (!m_file && !ensureOpen(m_folder.value_or(backupFolderPath())))
        return;
    if (m_file->write(bytes, count) != count)
        m_failure = m_file->errorString();
}

std::variant<QString, BackupSaveError> BackupSpool::save(const QString& folder, qint64 unixSeconds)
{
    // Runs on every return, success or error, so the next archive starts from an empty spool.
    struct ClearWhenDone {
        BackupSpool& spool;
        ~ClearWhenDone() { spool.clear(); }
    } clearWhenDone{*this};

    // When nothing was appended, this opens an empty temporary file here, which is then saved as
    // an empty archive.
    if (!ensureOpen(folder) || m_failure)
        return BackupSaveError{m_failure.value_or(QStringLiteral("cannot write to ") + folder)};
    if (!m_file->flush())
        return BackupSaveError{m_file->errorString()};
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QDir dir(folder);
    const QString stem = QStringLiteral("puck-config-") + QString::number(unixSeconds);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = stem + (attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)) + QStringLiteral(".tar.gz");
        const QString path = dir.filePath(name);
        if (QFile::exists(path))
            continue;
        // QFile::rename never replaces an existing file, so a name taken since the check above is
        // not overwritten either: the next attempt takes the next name.
        if (m_file->rename(path)) {
            // Keeps the clear on return from deleting the saved file.
            m_file->setAutoRemove(false);
            return path;
        }
        // The name is still free, so the rename failed for another reason than a collision, and
        // further names would not help.
        if (!QFile::exists(path))
            return BackupSaveError{m_file->errorString()};
    }
    return BackupSaveError{QStringLiteral("no free file name for ") + stem};
}

} // namespace zd
