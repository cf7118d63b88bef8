// The puck's side of the inbound channels: telemetry samples, replies to questions (text, and a
// spoken clip when it has one), and backups of its configuration.
#include "SimPuck.h"

#include "core/Clock.h"
#include "link/GattIds.h"
#include "link/PuckJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace zd::sim {

namespace {

// Each frame on the audio and backup channels starts with one type byte: control frames carry
// compact JSON, and data frames carry a slice of the payload.
constexpr char CONTROL_FRAME = 0x00;
constexpr char DATA_FRAME = 0x01;
// For example, a 400-byte payload gives data frames with 180, 180 and 40 payload bytes, each
// behind its type byte.
constexpr qsizetype FRAME_PAYLOAD = 180;
// Telemetry carries at most the latest four lines, which is the last two question and reply pairs.
constexpr qsizetype CONVERSATION_LINES = 4;

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray controlFrame(const QJsonObject& object)
{
    return CONTROL_FRAME + compact(object);
}

QList<QByteArray> dataFrames(const QByteArray& payload)
{
    QList<QByteArray> frames;
    // An empty payload gives no data frames.
    for (qsizetype at = 0; at < payload.size(); at += FRAME_PAYLOAD)
        frames.append(DATA_FRAME + payload.mid(at, FRAME_PAYLOAD));
    return frames;
}

QString replyTo(const QString& question)
{
    // Matching runs on lowercased text and the first match wins. "hi " needs a following space, so
    // a bare "hi" gets the echo reply.
    const QString q = question.toLower();
    if (q.contains(QLatin1String("hello")) || q.contains(QLatin1String("hi ")))
        return QStringLiteral("Hello. I'm listening, and nothing you say leaves this puck.");
    if (q.contains(QLatin1String("weather")))
        return QStringLiteral("I have no window and no network, but my core is a comfortable 41 degrees.");
    if (q.contains(QLatin1String("time")))
        return QStringLiteral("Your desktop keeps the time; I keep your secrets.");
    return QStringLiteral("I heard: \u201C") + question + QStringLiteral("\u201D. Let me think about that on-device.");
}

} // namespace

QByteArray SimPuck::sampleReplyClip()
{
    QFile clip(QStringLiteral(":/puck/zuve_reply_sample.mp3"));
    // Returns an empty array when the resource is missing or cannot be opened.
    return clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
}

void SimPuck::sendTelemetry(quint64 linkGeneration)
{
    // A loop from an earlier link stops here without rescheduling, so only the current link's loop
    // keeps running.
    if (!m_linkUp || linkGeneration != m_linkGeneration)
        return;
    // Each value moves by a random step per sample and is clamped: temperature to 36–58, memory to
    // 2–15, load to 0.02–0.98. The generator's fixed seed makes the sequence repeat on every run.
    m_drift.temp = std::clamp(m_drift.temp + (m_random.generateDouble() - 0.5) * 0.6, 36.0, 58.0);
    m_drift.memUsed = std::clamp(m_drift.memUsed + (m_random.generateDouble() - 0.5) * 0.2, 2.0, 15.0);
    m_drift.load = std::clamp(m_drift.load + (m_random.generateDouble() - 0.5) * 0.08, 0.02, 0.98);
    m_drift.egress += m_random.bounded(0, 2048);

    QJsonArray chat;
    for (const auto& [who, line] : std::as_const(m_conversation))
        chat.append(QJsonObject{{QStringLiteral("w"), who}, {QStringLiteral("t"), line}});
    // Values are rounded to one or two decimals, and up is the number of seconds since the
    // backdated boot time.
    const QJsonObject sample{{QStringLiteral("t"), std::round(m_drift.temp * 10) / 10},
                             {QStringLiteral("mu"), std::round(m_drift.memUsed * 100) / 100},
                             {QStringLiteral("mt"), 16},
                             {QStringLiteral("mdl"), 3},
                             {QStringLiteral("up"), m_bootedAt.secsTo(m_clock.now())},
                             {QStringLiteral("load"), std::round(m_drift.load * 100) / 100},
                             {QStringLiteral("eg"), m_drift.egress},
                             {QStringLiteral("chat"), chat}};
    // A truncated JSON text is sent just before each real sample.
    if (faults.malformedFrames)
        notify(ZUVE_TELE_UUID, "{\"t\":41.");
    notify(ZUVE_TELE_UUID, compact(sample));
    m_clock.after(telemetryInterval, this, [this, linkGeneration] { sendTelemetry(linkGeneration); });
}

void SimPuck::handleQuestion(const QByteArray& value)
{
    const std::optional<QJsonObject> message = decodePuckObject(value);
    // A message that is not JSON, or whose q is not a string, is ignored: no reply, and it is not
    // recorded.
    if (!message || !message->value(QLatin1String("q")).isString())
        return;
    const QString question = message->value(QLatin1String("q")).toString();
    m_questions.append(question);
    const QString reply = replyTo(question);
    m_conversation.append({QStringLiteral("you"), question});
    m_conversation.append({QStringLiteral("zuve"), reply});
    while (m_conversation.size() > CONVERSATION_LINES)
        m_conversation.removeFirst();

    // The reply is tied to the link the question came on; a reply due after that link has changed
    // is dropped.
    const quint64 generation = m_linkGeneration;
    m_clock.after(replyDelay, this, [this, generation, reply] {
        if (generation != m_linkGeneration)
            return;
        if (faults.malformedFrames) {
            notify(ZUVE_CHAT_UUID, "[\"r\"]");
            notify(ZUVE_CHAT_UUID, R"({"r":42})");
        }
        notify(ZUVE_CHAT_UUID, compact({{QStringLiteral("r"), reply}}));
        // The text reply always goes first; the clip follows as framed audio only when replyAudio
        // is set.
        if (replyAudio.isEmpty())
            return;
        QList<QByteArray> frames;
        if (faults.malformedFrames)
            frames << QByteArray(1, CONTROL_FRAME) + "{\"end\"" << QByteArray(1, CONTROL_FRAME) + "[1]";
        // The start frame announces the clip's byte count in n, before the data frames and the end
        // frame.
        frames << controlFrame({{QStringLiteral("start"), 1}, {QStringLiteral("n"), replyAudio.size()}});
        frames << dataFrames(replyAudio);
        frames << controlFrame({{QStringLiteral("end"), 1}});
        sendFrames(ZUVE_AUDIO_UUID, frames);
    });
}

void SimPuck::handleBackupRequest(const QByteArray& value)
{
    const std::optional<QJsonObject> message = decodePuckObject(value);
    // Only a request whose backup field is exactly the integer 1 is answered.
    if (!message || exactInteger(message->value(QLatin1String("backup"))) != 1)
        return;
    // The archive is built fresh for each request from the configuration and the clock's time, and
    // kept for tests to compare.
    m_lastBackup = makeTarGz(configuration, m_clock.now().toSecsSinceEpoch());
    if (faults.damageBackupCrc)
        m_lastBackup[m_lastBackup.size() - 8] = char(m_lastBackup.at(m_lastBackup.size() - 8) ^ 0x5a); // the trailer's CRC-32

    QList<QByteArray> frames;
    // The empty QByteArray is a frame with no type byte at all.
    if (faults.malformedFrames)
        frames << QByteArray(1, CONTROL_FRAME) + "nope" << QByteArray(1, CONTROL_FRAME) + "[]" << QByteArray();
    QList<QByteArray> data = dataFrames(m_lastBackup);
    // Stray data frames go out before the start frame, so they arrive while no backup is
    // announced.
    for (int i = 0; i < faults.strayBackupFramesFirst; ++i)
        frames << DATA_FRAME + QByteArray("stray");
    // The announced size includes the skew; for example, 1000 bytes with a skew of -10 announces
    // 990.
    frames << controlFrame({{QStringLiteral("n"), m_lastBackup.size() + faults.backupSizeSkew}});
    // With the stall set, only the first frames up to that count go out, and no end frame follows.
    if (faults.stallBackupAfterFrames) {
        frames << data.mid(0, *faults.stallBackupAfterFrames);
    } else {
        frames << data;
        frames << controlFrame({{QStringLiteral("end"), 1}});
    }
    sendFrames(ZUVE_BACKUP_UUID, frames);
}

void SimPuck::sendFrames(const QUuid& characteristic, QList<QByteArray> frames)
{
    // All frames are scheduled at once, frame k at k times frameInterval after this call. Each one
    // checks the generation, so a link that ends mid-stream stops the frames still queued.
    const quint64 generation = m_linkGeneration;
    double at = 0;
    for (QByteArray& frame : frames) {
        at += frameInterval;
        m_clock.after(at, this, [this, generation, characteristic, frame = std::move(frame)] {
            if (generation == m_linkGeneration)
                notify(characteristic, frame);
        });
    }
}

} // namespace zd::sim
