/*
 * Keeps the upload queue's state in two stages. enqueue records each dropped local file in
 * m_hashing and hands it to m_hasher. The hasher's hashed signal moves the file into m_files with
 * its digest or a failure status. Callers then move queued files along through setStatus and
 * update. startUpload, stopUpload and uploadEnded track the one running upload by its StopSource.
 * List changes are followed by their change signal, and overall progress is recomputed when files
 * join or leave m_files.
 */
#include "UploadQueue.h"

#include "GattIds.h"

#include <QFileInfo>

#include <algorithm>

namespace zd {

namespace {
bool inFlight(const QueuedFile& file)
{
    // These are the statuses of a file an upload is working on; clear keeps such files and remove
    // refuses them.
    return file.status.is(TransferStatus::Kind::Sending) || file.status.is(TransferStatus::Kind::Finalizing);
}

// The file with `id` in `files`, const or not as `files` is.
template <typename Files>
auto* findIn(Files& files, const QString& id)
{
    const auto found = std::find_if(files.begin(), files.end(), [&id](const QueuedFile& f) { return f.id == id; });
    // The pointer goes into the list itself and holds only until m_files is next changed or
    // replaced.
    return found == files.end() ? nullptr : &*found;
}
} // namespace

void UploadQueue::setFiles(QList<QueuedFile> files)
{
    m_files = std::move(files);
    emit queueChanged();
}

UploadQueue::UploadQueue(Clock& clock, QObject* parent) : QObject(parent), m_hasher(clock)
{
    connect(&m_hasher, &FileHasher::hashed, this, &UploadQueue::hashed);
    connect(&m_hasher, &FileHasher::progressed, this,
            [this](const QString& id, qint64 hashedBytes, qint64) { hashProgressed(id, hashedBytes); });
}

void UploadQueue::enqueue(const QList<QUrl>& urls)
{
    const qsizetype before = m_hashing.size();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // Only regular files: a folder or a device has no contents to stream.
        if (!info.exists() || !info.isFile())
            continue;
        HashingFile file;
        // A fresh id for each drop lets the same path be queued twice without the entries
        // clashing.
        file.id = uuidText(QUuid::createUuid());
        file.url = url;
        file.name = url.fileName();
        file.size = info.size();
        m_hasher.hash(file.id, path);
        m_hashing.append(std::move(file));
    }
    if (m_hashing.size() != before)
        emit hashingFilesChanged();
}

void UploadQueue::hashed(const FileHash& result)
{
    const auto found = std::find_if(m_hashing.begin(), m_hashing.end(), [&result](const HashingFile& f) { return f.id == result.id; });
    // An id no longer hashing, because it was removed or cleared meanwhile, is ignored, so a late
    // result never adds a file.
    if (found == m_hashing.end())
        return;
    QueuedFile file;
    file.id = found->id;
    file.url = found->url;
    file.name = found->name;
    // The size the digest covers is the size the puck is told.
    file.size = result.succeeded() ? result.size : found->size;
    file.sha256 = result.sha256;
    file.status = result.succeeded() ? TransferStatus::pending() : TransferStatus::failed(QStringLiteral("Hash: ") + result.failure);
    m_hashing.erase(found);
    // Both lists change before either says so: nobody sees the file in both or in neither.
    m_files.append(std::move(file));
    emit queueChanged();
    emit hashingFilesChanged();
    recomputeOverallProgress();
}

void UploadQueue::hashProgressed(const QString& id, qint64 hashedBytes)
{
    for (HashingFile& file : m_hashing) {
        // An unknown id, such as a file removed while its progress report was on the way, is
        // ignored.
        if (file.id == id) {
            file.hashedBytes = hashedBytes;
            emit hashingFilesChanged();
            return;
        }
    }
}

qsizetype UploadQueue::countHashing(const QStringList& ids) const
{
    return std::count_if(m_hashing.cbegin(), m_hashing.cend(), [&ids](const HashingFile& f) { return ids.contains(f.id); });
}

QStringList UploadQueue::hashingIds() const
{
    QStringList ids;
    for (const HashingFile& f : m_hashing)
        ids.append(f.id);
    return ids;
}

void UploadQueue::recomputeOverallProgress()
{
    qint64 total = 0;
    qint64 sent = 0;
    for (const QueuedFile& file : std::as_const(m_files)) {
        total += file.size;
        // Clamping to size keeps a file from counting for more than itself. Example: files of 100
        // and 300 bytes with 100 and 50 sent give 150/400 = 0.375.
        sent += std::min(file.sentBytes, file.size);
    }
    // A zero total, from no files or only empty ones, reports 0 instead of dividing by zero.
    m_overallProgress = total > 0 ? double(sent) / double(total) : 0.0;
    emit overallProgressChanged();
}

void UploadQueue::clear()
{
    if (!m_hashing.isEmpty()) {
        m_hasher.cancelAll();
        m_hashing.clear();
        emit hashingFilesChanged();
    }
    QList<QueuedFile> kept;
    // Only files being sent or finalized survive; every other file goes, whatever its status.
    std::copy_if(m_files.cbegin(), m_files.cend(), std::back_inserter(kept), inFlight);
    setFiles(std::move(kept));
    recomputeOverallProgress();
}

bool UploadQueue::remove(const QString& id)
{
    // A file still hashing is not in m_files yet, so cancelling its hashing is the whole removal.
    if (m_hasher.cancel(id)) {
        m_hashing.removeIf([&id](const HashingFile& f) { return f.id == id; });
        emit hashingFilesChanged();
        return true;
    }
    const QueuedFile* found = file(id);
    if (!found || inFlight(*found))
        return false;
    // The list is copied, filtered and replaced through setFiles, so a single queueChanged covers
    // the removal.
    QList<QueuedFile> files = m_files;
    files.removeIf([&id](const QueuedFile& f) { return f.id == id; });
    setFiles(std::move(files));
    recomputeOverallProgress();
    return true;
}

QueuedFile* UploadQueue::findFile(const QString& id)
{
    return findIn(m_files, id);
}

const QueuedFile* UploadQueue::file(const QString& id) const
{
    return findIn(m_files, id);
}

QStringList UploadQueue::ids() const
{
    QStringList ids;
    for (const QueuedFile& f : m_files)
        ids.append(f.id);
    return ids;
}

qsizetype UploadQueue::unfinishedCount() const
{
    return std::count_if(m_files.cbegin(), m_files.cend(), [](const QueuedFile& f) { return f.status.isUnfinished(); });
}

void UploadQueue::setStatus(const QString& id, TransferStatus status)
{
    // Going through update means an id that is no longer queued is ignored.
    update(id, [&status](QueuedFile& f) { f.status = std::move(status); });
}

void UploadQueue::failUnfinished(const QString& reason)
{
    // The edits are made on a copy and the list replaced once, so queueChanged fires a single
    // time.
    QList<QueuedFile> files = m_files;
    for (QueuedFile& f : files)
        if (f.status.isUnfinished())
            f.status = TransferStatus::failed(reason);
    setFiles(std::move(files));
}

StopSource UploadQueue::startUpload()
{
    // The copy kept in m_upload is what uploadEnded later compares against to tell this upload
    // from a newer one.
    const StopSource stop;
    m_upload = stop;
    setSending(true);
    return stop;
}

void UploadQueue::stopUpload()
{
    if (m_upload)
        std::exchange(m_upload, std::nullopt)->requestStop();
}

void UploadQueue::uploadEnded(const StopSource& stop)
{
    // Example: stop A, start B, then A's end arrives. m_upload holds B, which differs from A, so
    // nothing changes. If no upload is held, because A was stopped and none began since, the end
    // clears sending.
    if (m_upload && !(*m_upload == stop))
        return;
    m_upload.reset();
    setSending(false);
}

void UploadQueue::setSending(bool sending)
{
    // Emits even when the value does not change.
    m_isSending = sending;
    emit isSendingChanged();
}

} // namespace zd
