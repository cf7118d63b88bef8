#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace zd {

class Clock;

// What hashing one file came to: the size and digest of what was read, or why there is none.
struct FileHash {
    QString id;
    qint64 size = 0;
    // 64 lower-case hexadecimal digits; empty when hashing failed.
    QString sha256;
    // A short reason a user can act on: "file is gone", "file changed while it was read" or
    // "cannot read: " followed by the system's reason. Empty when hashing succeeded.
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Takes the SHA-256 of dropped files on one worker thread, so that a file of gigabytes never
// holds up the window. Files are read in 64 KiB blocks into one buffer. Results come back on the
// main thread in the order the files were handed in, so a small file waits for a big one dropped
// before it. A file whose size, modification time or identity differs at the end from the start,
// or that is gone by then, fails rather than yield a digest of contents that no longer exist.
class FileHasher : public QObject {
    Q_OBJECT
public:
    // Progress is read from the worker on `clock`'s steps, at most this many times a second.
    static constexpr double PROGRESS_REPORTS_PER_SECOND = 30.0;

    explicit FileHasher(Clock& clock, QObject* parent = nullptr);
    // Stops the file being read after its current block, drops the rest and waits for the worker.
    ~FileHasher() override;

    // Queues the file at `path` under `id`, which must not already be hashing.
    void hash(const QString& id, const QString& path);
    // Forgets the file: no signal names `id` after this returns. The worker leaves it after the
    // block it is reading. False when nothing was hashing under `id`.
    bool cancel(const QString& id);
    void cancelAll();
    bool isHashing(const QString& id) const;

    // Runs on the worker thread after each block, with the bytes hashed so far. It may block to
    // hold the worker between two blocks (tests use it to act at an exact point of the reading);
    // it must not touch this object.
    using BlockObserver = std::function<void(const QString& id, qint64 hashedBytes)>;
    void setBlockObserver(BlockObserver observer);

signals:
    void progressed(const QString& id, qint64 hashedBytes, qint64 size);
    void hashed(const zd::FileHash& result);

private:
    class Worker;
    struct Ticket {
        quint64 number = 0;
        QString id;
    };

    void deliver(quint64 ticket, const FileHash& result);
    void scheduleProgressReport();
    void reportProgress();

    Clock& m_clock;
    std::unique_ptr<Worker> m_worker;
    // Files handed in and not yet reported or cancelled, in the order they were handed in.
    std::deque<Ticket> m_pending;
    quint64 m_lastTicket = 0;
    bool m_progressReportScheduled = false;
    quint64 m_reportedTicket = 0;
    qint64 m_reportedBytes = -1;
};

} // namespace zd
