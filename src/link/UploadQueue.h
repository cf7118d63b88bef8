#pragma once

#include "FileHasher.h"
#include "LinkRecords.h"

#include "core/StopSource.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zd {

// The upload queue and the state of the upload working through it: the files with their sizes,
// digests, byte counts and statuses, the overall progress, whether an upload is sending, and the
// running upload's stop. Files are addressed by id, never by position: the user may remove files
// while an upload runs. The flow that sends the files lives with the link; this keeps its state.
//
// Dropped files are hashed on a worker thread and wait in `hashingFiles` meanwhile; each joins
// `files` once its digest is known, in drop order, so every queued file has its digest.
class UploadQueue : public QObject {
    Q_OBJECT
public:
    // The hasher reports its progress on `clock`'s steps.
    explicit UploadQueue(Clock& clock, QObject* parent = nullptr);

    const QList<QueuedFile>& files() const { return m_files; }
    const QList<HashingFile>& hashingFiles() const { return m_hashing; }
    // How many of the files `ids` are still being hashed.
    qsizetype countHashing(const QStringList& ids) const;
    QStringList hashingIds() const;
    double overallProgress() const { return m_overallProgress; }
    bool isSending() const { return m_isSending; }

    // Starts hashing each local regular file, in order, and returns at once; anything else is
    // skipped without a word. The same file may be queued any number of times. A file that cannot
    // be hashed joins the queue failed, with the reason.
    void enqueue(const QList<QUrl>& urls);
    // Sent bytes over queued bytes, finished and failed files included; 0 for nothing to send.
    void recomputeOverallProgress();
    // Removes every file that is not being sent right now, and stops every hashing.
    void clear();
    // Removes one file unless it is being sent right now, stopping its hashing; tells whether it did.
    bool remove(const QString& id);

    const QueuedFile* file(const QString& id) const;
    QStringList ids() const;
    // Files still to be sent: pending, sending or finalizing.
    qsizetype unfinishedCount() const;
    void setStatus(const QString& id, TransferStatus status);
    // Applies `change` to the file, if it is still queued.
    template <typename Change>
    void update(const QString& id, Change change)
    {
        if (QueuedFile* found = findFile(id)) {
            change(*found);
            emit queueChanged();
        }
    }
    // Every file still to be sent fails with `reason`.
    void failUnfinished(const QString& reason);

    // The running upload: at most one at a time.
    bool hasUpload() const { return m_upload.has_value(); }
    // Starts one: it is sending from now on; its stop is what a stop reaches.
    StopSource startUpload();
    // Stops the running upload, if any, and forgets it at once; it unwinds on its own.
    void stopUpload();
    // The upload with `stop` has unwound. A stopped one may end after a new one began: it must
    // not clear the new one's handle.
    void uploadEnded(const StopSource& stop);
    void setSending(bool sending);

    // The hasher, for benchmarks and tests that act at an exact block of its reading.
    FileHasher& hasher() { return m_hasher; }

signals:
    void queueChanged();
    void hashingFilesChanged();
    void overallProgressChanged();
    void isSendingChanged();

private:
    void hashed(const FileHash& result);
    void hashProgressed(const QString& id, qint64 hashedBytes);
    void setFiles(QList<QueuedFile> files);
    QueuedFile* findFile(const QString& id);

    QList<QueuedFile> m_files;
    QList<HashingFile> m_hashing;
    FileHasher m_hasher;
    double m_overallProgress = 0;
    bool m_isSending = false;
    std::optional<StopSource> m_upload;
};

} // namespace zd
