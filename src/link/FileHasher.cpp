/*
 * Hashes files one at a time on a worker thread and hands the results back to the main thread. The
 * main-thread side numbers each request with a ticket and keeps the tickets in a pending queue.
 * The Worker keeps its own job queue, the running job's progress and its stop and quit flags under
 * one mutex. Results reach deliver through queued calls, and deliver drops any result whose ticket
 * is no longer first in the pending queue. While anything is pending, progress is polled from the
 * worker on the clock and emitted only when it has moved.
 */
#include "FileHasher.h"

#include "FileDigest.h"

#include "core/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace zd {

namespace {

// Size of the one read buffer and the most one read can return; progress, the observer and the
// stop flag are handled once per block.
constexpr qint64 BLOCK_SIZE = 65536;

QString fileGone()
{
    return QStringLiteral("file is gone");
}

QString fileChanged()
{
    return QStringLiteral("file changed while it was read");
}

QString cannotRead(const QString& why)
{
    return QStringLiteral("cannot read: ") + why;
}

// Same file with the same size and modification time: what was read is what is there.
bool sameFileUnchanged(const struct stat& before, const struct stat& after)
{
    // Device and inode identify the file, and size plus nanosecond modification time show writes
    // made through it.
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size
        && before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

// Size stays 0 and sha256 empty; the non-empty reason makes succeeded() false.
FileHash failed(const QString& id, QString reason)
{
    FileHash result;
    result.id = id;
    result.failure = std::move(reason);
    return result;
}

} // namespace

// The worker thread and everything it shares with the main thread, behind one mutex.
class FileHasher::Worker {
public:
    struct Job {
        quint64 ticket = 0;
        QString id;
        QString path;
    };
    // Ticket 0 means nothing is running: tickets are handed out from 1.
    struct Progress {
        quint64 ticket = 0;
        qint64 hashedBytes = 0;
        qint64 size = 0;
    };

    explicit Worker(FileHasher* owner) : m_owner(owner), m_block(BLOCK_SIZE)
    {
        // The thread starts here and runs at once, so every member it reads must already be
        // initialised; m_thread is declared last for this reason.
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->setObjectName(QStringLiteral("FileHasher"));
        m_thread->start();
    }

    ~Worker()
    {
        {
            const QMutexLocker lock(&m_mutex);
            // Quitting beats waiting jobs: run returns at its next lock even with jobs queued, and
            // the stop flag ends a file being read after its current block.
            m_quitting = true;
            m_waiting.clear();
            m_stopRunning = true;
            m_wake.wakeAll();
        }
        // Joins the thread, so nothing in this object is used after the destructor returns.
        m_thread->wait();
    }

    void submit(Job job)
    {
        const QMutexLocker lock(&m_mutex);
        m_waiting.push_back(std::move(job));
        // There is only one worker thread, so waking one is enough.
        m_wake.wakeOne();
    }

    void cancel(quint64 ticket)
    {
        const QMutexLocker lock(&m_mutex);
        // A waiting job is just removed; the running one is stopped through the flag, which the
        // worker checks after each block.
        std::erase_if(m_waiting, [ticket](const Job& job) { return job.ticket == ticket; });
        if (m_running.ticket == ticket)
            m_stopRunning = true;
    }

    void cancelAll()
    {
        const QMutexLocker lock(&m_mutex);
        m_waiting.clear();
        // Setting the flag with nothing running does no harm: run clears it when it takes the next
        // job.
        m_stopRunning = true;
    }

    Progress progress() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_running;
    }

    void setBlockObserver(BlockObserver observer)
    {
        const QMutexLocker lock(&m_mutex);
        // The worker copies the observer when it takes a job, so a new one applies from the next
        // file on.
        m_observer = std::move(observer);
    }

private:
    void run()
    {
        for (;;) {
            Job job;
            BlockObserver observer;
            {
                const QMutexLocker lock(&m_mutex);
                // A loop, because a wait can end without a job or a quit request.
                while (m_waiting.empty() && !m_quitting)
                    m_wake.wait(&m_mutex);
                if (m_quitting)
                    return;
                job = std::move(m_waiting.front());
                m_waiting.pop_front();
                // Progress reads 0 of 0 until hashFile learns the size from fstat.
                m_running = {job.ticket, 0, 0};
                m_stopRunning = false;
                // Copied so that the observer, which may block, runs without the mutex held.
                observer = m_observer;
            }
            // Runs unlocked so submit, cancel and progress are not held up for the length of a
            // whole file.
            std::optional<FileHash> result = hashFile(job, observer);
            {
                const QMutexLocker lock(&m_mutex);
                // Cleared before the result is posted, so a progress poll finds no running ticket.
                m_running = {};
            }
            // Queued calls arrive in the order they were made, so results keep the jobs' order.
            if (result)
                QMetaObject::invokeMethod(
                    m_owner, [owner = m_owner, ticket = job.ticket, hash = std::move(*result)] { owner->deliver(ticket, hash); },
                    Qt::QueuedConnection);
        }
    }

    // Nothing when the job was cancelled while it was read.
    std::optional<FileHash> hashFile(const Job& job, const BlockObserver& observer)
    {
        QFile file(job.path);
        // Unbuffered bypasses QIODevice's own read buffer; m_block is the only one.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return failed(job.id, QFileInfo::exists(job.path) ? cannotRead(file.errorString()) : fileGone());
        struct stat atStart {};
        // fstat on the open handle describes what was opened, even if the path is later replaced.
        if (::fstat(file.handle(), &atStart) != 0)
            return failed(job.id, cannotRead(qt_error_string(errno)));
        // Directories, devices and pipes are refused; their size says nothing about what a read
        // would return.
        if (!S_ISREG(atStart.st_mode))
            return failed(job.id, cannotRead(QStringLiteral("not a regular file")));
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
        setProgress(0, atStart.st_size);

        Sha256 digest;
        qint64 hashedBytes = 0;
        for (;;) {
            // Every block goes into the same buffer, so the digest must consume it before the next
            // read.
            const qint64 read = file.read(m_block.data(), BLOCK_SIZE);
            if (read < 0)
                return failed(job.id, cannotRead(file.errorString()));
            // A read of zero is end of file.
            if (read == 0)
                break;
            if (!digest.update(m_block.data(), read))
                return failed(job.id, cannotRead(QStringLiteral("digest failed")));
            hashedBytes += read;
            setProgress(hashedBytes, atStart.st_size);
            // The observer runs after progress is updated and before the stop check, so a cancel
            // made while it blocks stops the job after this very block.
            if (observer)
                observer(job.id, hashedBytes);
            // A cancelled job yields nothing, so deliver never sees it.
            if (stopRequested())
                return std::nullopt;
        }

        // Writes through the open file show in its own status; a replacement or a removal shows
        // only at its path.
        struct stat atEnd {};
        // The path is checked as well, because a rename or removal leaves the open file's own
        // status unchanged.
        struct stat atPath {};
        if (::fstat(file.handle(), &atEnd) != 0)
            return failed(job.id, cannotRead(qt_error_string(errno)));
        if (::stat(QFile::encodeName(job.path).constData(), &atPath) != 0)
            return failed(job.id, errno == ENOENT || errno == ENOTDIR ? fileGone() : cannotRead(qt_error_string(errno)));
        // Example: a file of 100000 bytes at the start that grows by 10 while it is read gives
        // hashedBytes 100010, which does not equal 100000, so it fails as changed.
        if (hashedBytes != atStart.st_size || !sameFileUnchanged(atStart, atEnd) || !sameFileUnchanged(atStart, atPath))
            return failed(job.id, fileChanged());
        // Finalised only after every check has passed.
        const std::optional<QString> hex = digest.hex();
        if (!hex)
            return failed(job.id, cannotRead(QStringLiteral("digest failed")));
        FileHash result;
        result.id = job.id;
        result.size = hashedBytes;
        result.sha256 = *hex;
        return result;
    }

    void setProgress(qint64 hashedBytes, qint64 size)
    {
        const QMutexLocker lock(&m_mutex);
        m_running.hashedBytes = hashedBytes;
        m_running.size = size;
    }

    bool stopRequested() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_stopRunning;
    }

    // Target of the queued deliver calls; FileHasher destroys the worker before itself.
    FileHasher* const m_owner;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Job> m_waiting;
    Progress m_running;
    // Set by cancel, cancelAll and the destructor; cleared by run for each new job.
    bool m_stopRunning = false;
    bool m_quitting = false;
    BlockObserver m_observer;
    // Touched only by the worker thread: one buffer for every block of every file.
    std::vector<char> m_block;
    // Declared last so that it is destroyed first.
    std::unique_ptr<QThread> m_thread;
};

FileHasher::FileHasher(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_worker(std::make_unique<Worker>(this))
{
}

FileHasher::~FileHasher()
{
    // Joined before anything it could post to is gone; what it posted dies with this object.
    m_worker.reset();
}

void FileHasher::hash(const QString& id, const QString& path)
{
    // Tickets start at 1 and only grow, so 0 never names a job and the pending queue stays in
    // ticket order.
    const quint64 ticket = ++m_lastTicket;
    m_pending.push_back({ticket, id});
    m_worker->submit({ticket, id, path});
    // Starts progress polling if it is not already running.
    scheduleProgressReport();
}

bool FileHasher::cancel(const QString& id)
{
    bool found = false;
    // Erases every entry with this id, so duplicates are all cancelled.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->id == id) {
            m_worker->cancel(it->number);
            it = m_pending.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

void FileHasher::cancelAll()
{
    // With pending empty, deliver drops any result the worker posts afterwards.
    m_pending.clear();
    m_worker->cancelAll();
}

bool FileHasher::isHashing(const QString& id) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&id](const Ticket& ticket) { return ticket.id == id; });
}

void FileHasher::setBlockObserver(BlockObserver observer)
{
    m_worker->setBlockObserver(std::move(observer));
}

void FileHasher::deliver(quint64 ticket, const FileHash& result)
{
    // The worker takes jobs in order, so the result of a job still pending is always the first
    // one pending; anything else was cancelled after the worker had finished it.
    if (m_pending.empty() || m_pending.front().number != ticket)
        return;
    // Example: with tickets 4 and 5 pending, a result for 3 (cancelled after it was hashed) is
    // dropped and the one for 4 is emitted.
    m_pending.pop_front();
    emit hashed(result);
}

void FileHasher::scheduleProgressReport()
{
    // Polling stops once the queue empties and starts again with the next hash call.
    if (m_progressReportScheduled || m_pending.empty())
        return;
    m_progressReportScheduled = true;
    // At 30 reports a second this is about 33 ms.
    m_clock.after(1.0 / PROGRESS_REPORTS_PER_SECOND, this, [this] {
        // Cleared first, so the scheduleProgressReport call below can set it again.
        m_progressReportScheduled = false;
        reportProgress();
        scheduleProgressReport();
    });
}

void FileHasher::reportProgress()
{
    const Worker::Progress running = m_worker->progress();
    // The running ticket may belong to a cancelled job, and 0 matches nothing; only pending jobs
    // are reported.
    const auto job = std::find_if(m_pending.begin(), m_pending.end(),
                                  [&running](const Ticket& ticket) { return ticket.number == running.ticket; });
    if (job == m_pending.end())
        return;
    // m_reportedBytes starts at -1, so the first report, even of 0 bytes, always goes out.
    if (running.ticket == m_reportedTicket && running.hashedBytes == m_reportedBytes)
        return;
    m_reportedTicket = running.ticket;
    m_reportedBytes = running.hashedBytes;
    emit progressed(job->id, running.hashedBytes, running.size);
}

} // namespace zd
