/*
 * Plays the puck's side of the link. A transport calls linkUp and linkDown around each link,
 * setSubscribed for subscriptions, and receiveWrite for each write. The puck talks back through
 * notify, which emits only while the link is up and the characteristic is subscribed. Control
 * writes drive a BEGIN, data, END file transfer that tracks size and a running SHA-256, checked at
 * END. Every acknowledgement passes through answer, where the faults can drop, duplicate, replace
 * or delay it, and a link generation counter lets delayed work see whether its link is still
 * current.
 */
#include "SimPuck.h"

#include "core/Clock.h"
#include "link/GattIds.h"
#include "link/PuckJson.h"

#include <QJsonDocument>

namespace zd::sim {

namespace {
using namespace CharacteristicProperty;

QJsonObject ok()
{
    return {{QStringLiteral("resp"), QStringLiteral("ok")}, {QStringLiteral("ok"), true}};
}

QJsonObject rejected(const QString& message)
{
    return {{QStringLiteral("resp"), QStringLiteral("err")}, {QStringLiteral("ok"), false}, {QStringLiteral("msg"), message}};
}
} // namespace

SimPuck::SimPuck(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

QList<GattCharacteristic> SimPuck::characteristics() const
{
    // The layout is rebuilt from the current faults on each call, so changing the faults changes
    // what later discoveries and notification lookups see.
    const QList<GattCharacteristic> layout{
        {ZUVE_CTRL_UUID, faults.ctrlWithoutNotify ? Write : Write | Notify, QStringLiteral("char0")},
        {ZUVE_DATA_UUID, Write, QStringLiteral("char1")},
        {ZUVE_TELE_UUID, Notify, QStringLiteral("char2")},
        {ZUVE_CHAT_UUID, Write | Notify, QStringLiteral("char3")},
        {ZUVE_AUDIO_UUID, Notify, QStringLiteral("char4")},
        {ZUVE_BACKUP_UUID, Write | Notify, QStringLiteral("char5")},
    };
    QList<GattCharacteristic> listed;
    for (const GattCharacteristic& c : layout)
        if (!faults.missingCharacteristics.contains(c.uuid))
            listed.append(c);
    return listed;
}

void SimPuck::linkUp()
{
    m_linkUp = true;
    // Each link gets a new generation; the telemetry loop captures it and stops once linkDown or a
    // later linkUp changes it.
    const quint64 generation = ++m_linkGeneration;
    // The boot time is set once, on the first link, backdated by a little over three days, so the
    // reported uptime keeps counting across reconnects.
    if (!m_bootedAt.isValid())
        m_bootedAt = m_clock.now().addSecs(-3 * 86400 - 4711);
    m_clock.after(telemetryInterval, this, [this, generation] { sendTelemetry(generation); });
}

void SimPuck::linkDown()
{
    m_linkUp = false;
    ++m_linkGeneration;
    // A transfer cut off mid-file stays in receivedFiles, not accepted, and data arriving before
    // the next BEGIN is counted but stored nowhere.
    m_subscribed.clear();
    m_openFile.reset();
}

void SimPuck::setSubscribed(const QUuid& characteristic, bool subscribed)
{
    if (subscribed)
        m_subscribed.insert(characteristic);
    else
        m_subscribed.remove(characteristic);
}

bool SimPuck::reportsWritesTo(const QUuid& characteristic) const
{
    // Only writes to the data characteristic can have their report suppressed.
    return !(characteristic == ZUVE_DATA_UUID && faults.neverReportWrites);
}

std::optional<QString> SimPuck::receiveWrite(const QUuid& characteristic, const QByteArray& value)
{
    if (characteristic == ZUVE_CTRL_UUID) {
        // Every control write is recorded, including ones that fail to parse.
        m_controlWrites.append(value);
        handleControl(value);
    } else if (characteristic == ZUVE_DATA_UUID) {
        // Failure starts at the chunk after writeErrorAfterChunks. For example, with 3, chunks one
        // to three are taken in, and the fourth and every later one fail without being counted.
        if (faults.writeError && m_dataWrites >= faults.writeErrorAfterChunks)
            return faults.writeError;
        ++m_dataWrites;
        if (ReceivedFile* file = openFile()) {
            QByteArray chunk = value;
            // Changing the first byte keeps the size right, so at END only the digest check can
            // fail.
            if (faults.corruptData && !chunk.isEmpty())
                chunk[0] = char(chunk[0] ^ 0x5a);
            file->receivedSize += chunk.size();
            m_openFileHash.addData(chunk);
            if (keepReceivedBytes)
                file->bytes.append(chunk);
        }
        // This fires once, on the chunk whose count equals the setting; the transport decides when
        // the link actually ends.
        if (faults.dropLinkAfterChunks && m_dataWrites == *faults.dropLinkAfterChunks)
            emit linkDropRequested(QStringLiteral("The puck went out of range"));
    } else if (characteristic == ZUVE_CHAT_UUID) {
        handleQuestion(value);
    } else if (characteristic == ZUVE_BACKUP_UUID) {
        handleBackupRequest(value);
    }
    // Writes to any other UUID are taken without effect and reported as successful.
    return std::nullopt;
}

void SimPuck::notify(const QUuid& characteristic, const QByteArray& value)
{
    if (m_linkUp && m_subscribed.contains(characteristic))
        emit notification(characteristic, value);
}

ReceivedFile* SimPuck::openFile()
{
    return m_openFile ? &m_files[*m_openFile] : nullptr;
}

void SimPuck::handleControl(const QByteArray& value)
{
    const std::optional<QJsonObject> message = decodePuckObject(value);
    // An unparseable control write gets an error answer, which the ack faults still shape.
    if (!message) {
        answer(rejected(QStringLiteral("bad json")));
        return;
    }
    const QString command = message->value(QLatin1String("cmd")).toString();
    const QString id = message->value(QLatin1String("id")).toString();
    if (command == QLatin1String("BEGIN")) {
        if (faults.rejectBegin) {
            answer(rejected(*faults.rejectBegin));
            return;
        }
        // A missing or non-integer size becomes -1, which the received size can never equal, so
        // END then fails with a size mismatch. A second BEGIN leaves the earlier entry unfinished.
        m_files.append({id, message->value(QLatin1String("name")).toString(),
                        exactInteger(message->value(QLatin1String("size"))).value_or(-1),
                        message->value(QLatin1String("sha256")).toString(), {}, false});
        m_openFile = m_files.size() - 1;
        m_openFileHash.reset();
        answer(ok());
    } else if (command == QLatin1String("END")) {
        if (faults.rejectEnd) {
            answer(rejected(*faults.rejectEnd));
            return;
        }
        ReceivedFile* file = openFile();
        // END must name the open transfer's id; a mismatched id leaves the transfer open.
        if (!file || file->id != id) {
            answer(rejected(QStringLiteral("no transfer open for ") + id));
            return;
        }
        // From here the transfer is closed whether END succeeds or fails, and the received digest
        // is recorded either way.
        m_openFile.reset();
        file->receivedSha256 = QString::fromLatin1(m_openFileHash.result().toHex());
        if (file->receivedSize != file->announcedSize) {
            answer(rejected(QStringLiteral("size mismatch: got %1 of %2 bytes").arg(file->receivedSize).arg(file->announcedSize)));
            return;
        }
        // An empty announced digest skips the digest check.
        if (!file->announcedSha256.isEmpty() && file->receivedSha256 != file->announcedSha256) {
            answer(rejected(QStringLiteral("sha256 mismatch")));
            return;
        }
        file->accepted = true;
        answer(ok());
    } else {
        answer(rejected(QStringLiteral("unknown cmd ") + command));
    }
}

void SimPuck::answer(const QJsonObject& ack)
{
    // Dropping uses up the counter first, so replacement and duplication apply only to answers
    // that are sent.
    if (faults.acksToDrop > 0) {
        --faults.acksToDrop;
        return;
    }
    // Each copy is scheduled with the same ackDelay and reaches the central only if the control
    // characteristic is subscribed when it fires.
    const QByteArray bytes = faults.ackReplacement.value_or(QJsonDocument(ack).toJson(QJsonDocument::Compact));
    const int copies = faults.duplicateAcks ? 2 : 1;
    for (int i = 0; i < copies; ++i)
        m_clock.after(faults.ackDelay, this, [this, bytes] { notify(ZUVE_CTRL_UUID, bytes); });
}

} // namespace zd::sim
