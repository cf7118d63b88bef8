#pragma once

#include "PuckArchive.h"
#include "PuckFaults.h"

#include "link/Central.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace zd {
class Clock;
}

namespace zd::sim {

// A file the puck took in between "BEGIN" and "END".
struct ReceivedFile {
    QString id;
    QString name;
    qint64 announcedSize = 0;
    QString announcedSha256;
    QByteArray bytes;      // kept only while the puck keeps what it receives
    qint64 receivedSize = 0;
    QString receivedSha256; // set when "END" arrives
    bool accepted = false;  // "END" was answered ok
};

// The Zuve Puck's firmware in miniature: its GATT layout and its side of every message. It knows
// nothing of how it is reached; a transport (the in-process SimCentral, or the stand-in BlueZ on
// D-Bus) feeds it writes and subscriptions and carries its notifications.
class SimPuck : public QObject {
    Q_OBJECT
public:
    explicit SimPuck(Clock& clock, QObject* parent = nullptr);

    PuckFaults faults;
    // Whether received files keep their bytes for tests to compare (benchmarks stream gigabytes).
    bool keepReceivedBytes = true;

    // How the puck talks back.
    double telemetryInterval = 1.0; // seconds between samples while the link is up
    double replyDelay = 0.6;        // seconds from a question to its reply
    double frameInterval = 0.005;   // seconds between the frames of a clip or a backup
    QByteArray replyAudio;          // a clip sent after each reply text; none when empty

    // A spoken reply as real MP3 audio, built with the project for pucks that answer by voice.
    static QByteArray sampleReplyClip();
    QList<ArchiveEntry> configuration = simulatedPuckConfiguration();

    // The archive the last backup request was answered with.
    const QByteArray& lastBackup() const { return m_lastBackup; }
    const QStringList& questions() const { return m_questions; }

    // The characteristics the puck lists, as its faults shape them.
    QList<GattCharacteristic> characteristics() const;

    // Transport side.
    void linkUp();
    void linkDown();
    void setSubscribed(const QUuid& characteristic, bool subscribed);
    bool isSubscribed(const QUuid& characteristic) const { return m_subscribed.contains(characteristic); }
    // A write with response arrived; gives the error to report, if the write fails.
    std::optional<QString> receiveWrite(const QUuid& characteristic, const QByteArray& value);
    // Whether the write just received should be reported at all.
    bool reportsWritesTo(const QUuid& characteristic) const;

    // Sends a notification on a characteristic, if the central subscribed to it.
    void notify(const QUuid& characteristic, const QByteArray& value);

    // What the puck has received, for tests to compare.
    const QList<ReceivedFile>& receivedFiles() const { return m_files; }
    const QList<QByteArray>& controlWrites() const { return m_controlWrites; }
    int dataWrites() const { return m_dataWrites; }

signals:
    // A notification for the transport to deliver.
    void notification(const QUuid& characteristic, const QByteArray& value);
    // The puck ends the link on its own; the transport reports the disconnection.
    void linkDropRequested(const QString& reason);

private:
    void handleControl(const QByteArray& value);
    void handleQuestion(const QByteArray& value);
    void handleBackupRequest(const QByteArray& value);
    void sendTelemetry(quint64 linkGeneration);
    // Sends `frames` one after another on `characteristic`, spaced by the frame interval, while
    // the link that asked for them lasts.
    void sendFrames(const QUuid& characteristic, QList<QByteArray> frames);
    void answer(const QJsonObject& ack);
    ReceivedFile* openFile();

    Clock& m_clock;
    bool m_linkUp = false;
    QSet<QUuid> m_subscribed;
    QList<ReceivedFile> m_files;
    std::optional<qsizetype> m_openFile; // index into m_files of the file between BEGIN and END
    QCryptographicHash m_openFileHash{QCryptographicHash::Sha256};
    QList<QByteArray> m_controlWrites;
    int m_dataWrites = 0;

    quint64 m_linkGeneration = 0;
    QRandomGenerator m_random{7};
    QDateTime m_bootedAt;
    struct Drift {
        double temp = 41.2;
        double memUsed = 5.4;
        double load = 0.31;
        qint64 egress = 0;
    } m_drift;
    QList<std::pair<QString, QString>> m_conversation; // (who, line), newest last
    QStringList m_questions;
    QByteArray m_lastBackup;
};

} // namespace zd::sim
