// Uploads: the flow that connects when needed and streams every file still to be sent ("BEGIN",
// 180-byte chunks each acknowledged, "END"). Its state, the queue and the running upload, is kept
// in UploadQueue; files are addressed by id, never by position.
#include "BluetoothManager.h"

#include "GattIds.h"

#include "core/MainThread.h"

#include <QCoreApplication>
#include <QFile>

namespace zd {

namespace {

constexpr qint64 CHUNK_SIZE = 180;
constexpr double CONNECT_WAIT = 12.0;
constexpr double CONNECT_POLL = 0.1;
constexpr double WAIT_LOG_INTERVAL = 1.5;
constexpr double PAUSE_BETWEEN_FILES = 0.12;
constexpr double PAUSE_BEFORE_DISCONNECT = 0.25;

QString shortId(const QUuid& id)
{
    return uuidText(id).left(8);
}

} // namespace

void BluetoothManager::enqueue(const QList<QUrl>& urls)
{
    m_uploads.enqueue(urls);
}

void BluetoothManager::recomputeOverallProgress()
{
    m_uploads.recomputeOverallProgress();
}

void BluetoothManager::clearQueue()
{
    m_uploads.clear();
}

bool BluetoothManager::removeFromQueue(const QString& id)
{
    return m_uploads.remove(id);
}

void BluetoothManager::uploadToSelected()
{
    log(QStringLiteral("Upload tapped"));
    if (m_uploads.hasUpload()) {
        log(QStringLiteral("Upload already in progress — ignoring tap"));
        return;
    }
    if (!m_selectedID) {
        log(QStringLiteral("No puck selected — pick a row first"));
        return;
    }
    const std::optional<ZuveDevice> selected = selectedDevice();
    if (!selected) {
        log(QStringLiteral("Selected puck %1 is no longer in scan list").arg(shortId(*m_selectedID)));
        return;
    }
    const ZuveDevice device = *selected;
    log(QStringLiteral("Starting upload flow → %1 (%2)").arg(device.name, shortId(device.id)));
    // Files dropped before the tap are sent by this upload even if their digests come later.
    runUploadTask(device, m_uploads.startUpload(), m_uploads.hashingIds());
}

QCoro::Task<> BluetoothManager::runUploadTask(ZuveDevice device, StopSource stop, QStringList hashingAtTap)
{
    // The task starts in a step of its own, after the tap that started it has been handled.
    const std::weak_ptr<bool> alive = m_alive;
    Waiter<Done> start;
    start.resume({});
    co_await start;
    if (alive.expired())
        co_return;

    auto flow = runUploadFlow(device, stop, hashingAtTap);
    co_await flow;
    if (alive.expired())
        co_return;
    runLater(this, [this, stop] { m_uploads.uploadEnded(stop); });
}

bool BluetoothManager::linkReady() const
{
    return m_state.is(LinkState::Kind::Connected) && m_ctrlChar && m_dataChar;
}

QCoro::Task<> BluetoothManager::waitForDigests(QStringList ids, StopSource stop)
{
    const qsizetype hashing = m_uploads.countHashing(ids);
    if (hashing == 0)
        co_return;
    log(QStringLiteral("Waiting for digests (%1 files)").arg(hashing));
    Waiter<Done> hashed;
    const QMetaObject::Connection watch =
        connect(&m_uploads, &UploadQueue::hashingFilesChanged, this, [this, ids, hashed]() mutable {
            if (m_uploads.countHashing(ids) == 0)
                hashed.resume({});
        });
    stop.onStop([hashed]() mutable { hashed.resume({}); });
    co_await hashed;
    QObject::disconnect(watch);
}

QCoro::Task<> BluetoothManager::runUploadFlow(ZuveDevice device, StopSource stop, QStringList hashingAtTap)
{
    const std::weak_ptr<bool> alive = m_alive;
    if (!m_state.is(LinkState::Kind::Connected)) {
        stopScan();
        setState(LinkState::connecting(device));
        log(QStringLiteral("Calling central.connect on ") + device.name);
        requestConnection(device);

        const QDateTime deadline = m_clock.now().addMSecs(qint64(CONNECT_WAIT * 1000));
        QDateTime lastWaitLog = m_clock.now();
        while (m_clock.now() < deadline) {
            if (linkReady()) {
                log(QStringLiteral("Link ready (connected + characteristics)"));
                break;
            }
            if (m_linkPhase == LinkPhase::Closed && !m_reconnectWhenClosed) {
                // The attempt has ended without a link (refused, or dropped before the puck's
                // services were found; the reason is logged and is the link's problem): waiting
                // out the rest would only report it later, and as a timeout.
                m_uploads.failUnfinished(QCoreApplication::translate("Link", "Connect failed"));
                co_return;
            }
            if (m_clock.secondsSince(lastWaitLog) >= WAIT_LOG_INTERVAL) {
                log(QStringLiteral("Waiting for connect… state=") + m_state.summary());
                lastWaitLog = m_clock.now();
            }
            auto poll = m_clock.sleep(CONNECT_POLL, stop, this);
            co_await poll;
            if (alive.expired())
                co_return;
            if (stop.stopRequested()) {
                // Stopped while connecting: give up the attempt now rather than after 12 s, and
                // leave the files as they were; a disconnect that stopped us already took over.
                if (m_state == LinkState::connecting(device)) {
                    closeLink();
                    setState(LinkState::idle());
                }
                co_return;
            }
        }
        if (!linkReady()) {
            log(QStringLiteral("Connect timed out after %1s — peripheral never reached characteristic discovery")
                    .arg(qint64(CONNECT_WAIT)));
            closeLink();
            setState(LinkState::idle());
            if (!m_linkProblem)
                setLinkProblem(QCoreApplication::translate("Link", "Couldn't connect to %1.").arg(device.name));
            m_uploads.failUnfinished(QCoreApplication::translate("Link", "Connect timed out"));
            co_return;
        }
    }

    // Hashing goes on while the link comes up; the loop starts once every file dropped before the
    // tap is in the queue. A stop ends the wait, and the loop then ends before its first file.
    auto digests = waitForDigests(hashingAtTap, stop);
    co_await digests;
    if (alive.expired())
        co_return;
    // The flow keeps to the link it starts sending on: it never carries on over another one.
    const quint64 link = m_linkEpoch;
    log(QStringLiteral("Beginning send loop (%1 files)").arg(m_uploads.unfinishedCount()));
    auto loop = runSendLoop(link, stop);
    co_await loop;
    if (alive.expired())
        co_return;

    auto pause = m_clock.sleep(PAUSE_BEFORE_DISCONNECT, stop, this);
    co_await pause;
    if (alive.expired())
        co_return;
    if (m_peripheral && link == m_linkEpoch) {
        log(QStringLiteral("Disconnecting after upload"));
        if (m_linkPhase != LinkPhase::Closing) {
            // Going down from now on, so that a tap meanwhile connects again instead of writing
            // to a link that is about to end.
            closeLink();
            setState(LinkState::disconnecting());
        }
    }
}

QCoro::Task<> BluetoothManager::runSendLoop(quint64 link, StopSource stop)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_uploads.setSending(true);
    // The files queued now; files queued later wait for the next upload.
    const QStringList ids = m_uploads.ids();

    for (const QString& id : std::as_const(ids)) {
        if (stop.stopRequested())
            break;
        const QueuedFile* file = m_uploads.file(id);
        if (!file || !file->status.isUnfinished())
            continue; // removed meanwhile, or done or failed already
        if (!isLive(link) || !m_ctrlChar || !m_dataChar) {
            m_uploads.setStatus(id, TransferStatus::failed(QCoreApplication::translate("Link", "No connection")));
            continue;
        }
        const PeripheralId peripheral = *m_peripheral;
        const GattCharacteristic ctrl = *m_ctrlChar;
        const GattCharacteristic data = *m_dataChar;
        const QVariantMap begin{{QStringLiteral("cmd"), QStringLiteral("BEGIN")},
                                {QStringLiteral("id"), file->id},
                                {QStringLiteral("name"), file->name},
                                {QStringLiteral("size"), file->size},
                                {QStringLiteral("sha256"), file->sha256}};
        m_uploads.update(id, [](QueuedFile& f) {
            f.sentBytes = 0;
            f.status = TransferStatus::sending();
        });
        m_uploads.recomputeOverallProgress();

        auto beginAck = writeControlWithAck(begin, peripheral, ctrl, BEGIN_ACK_TIMEOUT);
        const LinkResult begun = co_await beginAck;
        if (alive.expired())
            co_return;
        if (!begun.ok()) {
            m_uploads.setStatus(id, TransferStatus::failed(QStringLiteral("BEGIN: ") + begun.error().description));
            continue;
        }

        auto stream = streamFile(id, link, peripheral, data, stop);
        const LinkResult streamed = co_await stream;
        if (alive.expired())
            co_return;
        if (!streamed.ok()) {
            if (streamed.error().isCancellation()) {
                m_uploads.setStatus(id, TransferStatus::failed(QCoreApplication::translate("Link", "Cancelled")));
                break;
            }
            m_uploads.setStatus(id, TransferStatus::failed(QStringLiteral("Stream: ") + streamed.error().description));
            continue;
        }

        m_uploads.setStatus(id, TransferStatus::finalizing());
        if (!isLive(link)) {
            m_uploads.setStatus(id, TransferStatus::failed(QStringLiteral("END: ") + LinkError::disconnected().description));
            m_uploads.recomputeOverallProgress();
            continue;
        }
        auto endAck = writeControlWithAck({{QStringLiteral("cmd"), QStringLiteral("END")}, {QStringLiteral("id"), id}},
                                          peripheral, ctrl, END_ACK_TIMEOUT);
        const LinkResult ended = co_await endAck;
        if (alive.expired())
            co_return;
        if (ended.ok()) {
            m_uploads.update(id, [](QueuedFile& f) {
                f.sentBytes = f.size;
                f.status = TransferStatus::done();
            });
        } else {
            m_uploads.setStatus(id, TransferStatus::failed(QStringLiteral("END: ") + ended.error().description));
        }
        m_uploads.recomputeOverallProgress();
        auto pause = m_clock.sleep(PAUSE_BETWEEN_FILES, stop, this);
        co_await pause;
        if (alive.expired())
            co_return;
    }

    runLater(this, [this] {
        m_uploads.setSending(false);
        m_uploads.recomputeOverallProgress();
    });
}

QCoro::Task<LinkResult> BluetoothManager::streamFile(QString id, quint64 link, PeripheralId peripheral,
                                                     GattCharacteristic dataChar, StopSource stop)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QueuedFile* queued = m_uploads.file(id);
    if (!queued)
        co_return LinkResult::failure(LinkError::platform(QStringLiteral("File removed from the queue")));
    QFile file(queued->url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        co_return LinkResult::failure(LinkError::platform(file.errorString()));

    for (;;) {
        if (stop.stopRequested())
            co_return LinkResult::failure(LinkError::cancelled());
        // A write report and the link's end may arrive back to back: the report resumes us after
        // the link is gone, and a chunk written now would never be answered.
        if (!isLive(link))
            co_return LinkResult::failure(LinkError::disconnected());
        const QByteArray chunk = file.read(CHUNK_SIZE);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                co_return LinkResult::failure(LinkError::platform(file.errorString()));
            co_return LinkResult::success();
        }
        auto written = writeDataChunk(peripheral, dataChar, chunk);
        const LinkResult report = co_await written;
        if (alive.expired())
            co_return LinkResult::failure(LinkError::cancelled());
        if (!report.ok())
            co_return report;
        m_uploads.update(id, [&chunk](QueuedFile& f) { f.sentBytes = std::min(f.size, f.sentBytes + chunk.size()); });
        m_uploads.recomputeOverallProgress();
    }
}

} // namespace zd
