/*
 * Turns the upload queue's byte counts into pace texts for the file being sent and for the whole
 * queue. sample runs on every queue change. It adds the bytes moved since the last look into a
 * running total for the queue's TransferRate, and it feeds the sending file's own TransferRate,
 * starting a fresh one when another file starts. refresh turns both rates into texts and signals
 * only when a text changes. While sending, a single pending timer reruns refresh every
 * REFRESH_INTERVAL, and stop clears everything once sending ends.
 */
#include "UploadPace.h"

#include "core/Clock.h"
#include "link/UploadQueue.h"

namespace zd {

namespace {

qint64 sentOf(const QueuedFile& file)
{
    // Clamping to the file size keeps a sent count past the end from adding bytes or making the
    // remainder negative.
    return std::min(file.sentBytes, file.size);
}

} // namespace

UploadPace::UploadPace(const UploadQueue& queue, Clock& clock, QObject* parent)
    : QObject(parent), m_queue(queue), m_clock(clock), m_origin(clock.now())
{
    connect(&queue, &UploadQueue::queueChanged, this, &UploadPace::sample);
    connect(&queue, &UploadQueue::isSendingChanged, this, &UploadPace::sample);
    sample();
}

double UploadPace::now() const
{
    return m_clock.secondsSince(m_origin);
}

void UploadPace::sample()
{
    if (!m_queue.isSending()) {
        stop();
        return;
    }
    const double t = now();
    const QueuedFile* sending = nullptr;
    QHash<QString, qint64> lastSent;
    for (const QueuedFile& file : m_queue.files()) {
        const qint64 sent = sentOf(file);
        const auto before = m_lastSent.constFind(file.id);
        // Only increases count. A file first seen adds nothing, and neither does a count that fell
        // back, so a file seen at 500, then 200, then 700 adds just 500.
        if (before != m_lastSent.cend() && sent > *before)
            m_queueMoved += sent - *before;
        lastSent.insert(file.id, sent);
        if (!sending && file.status.is(TransferStatus::Kind::Sending))
            sending = &file;
    }
    // Files no longer listed drop out of the map.
    m_lastSent = std::move(lastSent);

    // The queue's pace starts with its first file's bytes, not with connecting to the puck.
    if (m_queueRate) {
        m_queueRate->record(t, m_queueMoved);
    } else if (sending) {
        m_queueRate.emplace(t, m_queueMoved);
        showOnceKnown();
    }

    const QString sendingId = sending ? sending->id : QString();
    // A different file, or none, gets a fresh rate, so one file's speed never carries into the
    // next.
    if (sendingId != m_fileId) {
        m_fileId = sendingId;
        m_fileRate.reset();
        if (sending) {
            m_fileRate.emplace(t, sentOf(*sending));
            showOnceKnown();
        }
        refresh(); // the chip that stopped sending loses its text at once
    } else if (sending) {
        m_fileRate->record(t, sentOf(*sending));
    }
    scheduleRefresh();
}

void UploadPace::refresh()
{
    const double t = now();
    QString fileText;
    QString queueText;
    if (m_fileRate) {
        if (const QueuedFile* file = m_queue.file(m_fileId))
            fileText = paceText(*m_fileRate, t, file->size - sentOf(*file));
    }
    if (m_queueRate) {
        qint64 remaining = 0;
        for (const QueuedFile& file : m_queue.files())
            if (file.status.isUnfinished())
                remaining += file.size - sentOf(file);
        queueText = paceText(*m_queueRate, t, remaining);
    }
    if (fileText == m_fileText && queueText == m_queueText)
        return;
    m_fileText = std::move(fileText);
    m_queueText = std::move(queueText);
    emit changed();
}

void UploadPace::scheduleRefresh()
{
    // At most one timer is pending; the flag keeps each sample from stacking another.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    m_clock.after(REFRESH_INTERVAL, this, [this] {
        m_refreshScheduled = false;
        // Once sending has ended, the chain of timers stops here.
        if (!m_queue.isSending())
            return;
        refresh();
        scheduleRefresh();
    });
}

void UploadPace::showOnceKnown()
{
    // Not up to a refresh interval later: the moment there is a rate to show.
    m_clock.after(TransferRate::FIRST_SHOWN_AFTER, this, [this] { refresh(); });
}

void UploadPace::stop()
{
    m_lastSent.clear();
    m_queueMoved = 0;
    m_queueRate.reset();
    m_fileId.clear();
    m_fileRate.reset();
    refresh();
}

} // namespace zd
