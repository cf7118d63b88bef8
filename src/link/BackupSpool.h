#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class QTemporaryFile;

namespace zd {

inline const QString ZUVE_BACKUP_FOLDER_NAME = QStringLiteral("Zuve Puck Backups");

// Where backups go: "Zuve Puck Backups" in the user's documents folder.
QString backupFolderPath();

struct BackupSaveError {
    QString reason;
};

// The backup archive being received. Its bytes go straight to a temporary file in the backup
// folder instead of memory: an archive of any size costs no more memory than a small one, and a
// page-cache write is several times cheaper here than first-touching fresh anonymous memory.
// When the archive is complete the file is renamed into place, so a reader never sees half an
// archive, and an earlier backup is never overwritten.
class BackupSpool {
public:
    BackupSpool();
    ~BackupSpool();
    BackupSpool(const BackupSpool&) = delete;
    BackupSpool& operator=(const BackupSpool&) = delete;

    // Where the bytes wait until saved: backupFolderPath() unless told otherwise. Kept on the
    // folder the archive is saved in, so that saving it is a rename.
    void setFolder(const QString& folder) { m_folder = folder; }

    // Drops whatever was received so far.
    void clear();
    void append(const char* bytes, qsizetype count);
    qint64 size() const { return m_size; }

    // Saves what was received as "puck-config-<unixSeconds>.tar.gz" in `folder` (created when
    // missing), or with "-2", "-3", … before ".tar.gz" when the name is taken; then starts empty.
    // Gives the saved file's path, or why it could not be saved.
    std::variant<QString, BackupSaveError> save(const QString& folder, qint64 unixSeconds);

private:
    // Opens the temporary file in `folder` when there is none yet; false (with the reason kept)
    // when that is impossible.
    bool ensureOpen(const QString& folder);

    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
    std::optional<QString> m_folder;
    std::optional<QString> m_failure; // why bytes could not be kept, until the next clear
};

} // namespace zd
