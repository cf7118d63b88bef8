#pragma once

#include "BackupChannel.h"
#include "Central.h"
#include "LinkError.h"
#include "LinkRecords.h"
#include "ReplyChannel.h"
#include "UploadQueue.h"

#include "core/Clock.h"
#include "core/StopSource.h"
#include "core/Waiter.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace zd {

// The one link to the pucks for the whole run: discovery and connection, the acknowledged control
// channel, uploads, and the inbound telemetry, chat, audio and backup channels. Lives on the main
// thread; every central callback hands its work to a later main-thread step, in arrival order.
// Each feature keeps its state in a class of its own, which the manager composes and publishes:
// the upload queue (UploadQueue), the assistant's replies (ReplyChannel) and backups
// (BackupChannel). A screen that needs only one of them may take that one alone.
class BluetoothManager : public QObject, public CentralDelegate {
    Q_OBJECT
    Q_PROPERTY(zd::LinkState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QList<zd::ZuveDevice> devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(std::optional<QUuid> selectedID READ selectedID WRITE setSelectedID NOTIFY selectedIDChanged)
    Q_PROPERTY(QList<zd::QueuedFile> queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(QList<zd::HashingFile> hashingFiles READ hashingFiles NOTIFY hashingFilesChanged)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY overallProgressChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(QString lastEvent READ lastEvent NOTIFY lastEventChanged)
    Q_PROPERTY(std::optional<zd::PuckTelemetry> telemetry READ telemetry NOTIFY telemetryChanged)
    Q_PROPERTY(double backupProgress READ backupProgress NOTIFY backupProgressChanged)
    Q_PROPERTY(QString backupStatus READ backupStatus NOTIFY backupStatusChanged)
    Q_PROPERTY(std::optional<QUrl> lastBackupURL READ lastBackupURL NOTIFY lastBackupURLChanged)
    Q_PROPERTY(std::optional<zd::ZuveDevice> lastConnectedDevice READ lastConnectedDevice NOTIFY lastConnectedDeviceChanged)
    Q_PROPERTY(std::optional<QDateTime> lastConnectedAt READ lastConnectedAt NOTIFY lastConnectedAtChanged)
    Q_PROPERTY(zd::BluetoothAvailability availability READ availability NOTIFY availabilityChanged)
    Q_PROPERTY(std::optional<QString> linkProblem READ linkProblem NOTIFY linkProblemChanged)

public:
    static constexpr double BEGIN_ACK_TIMEOUT = 4.0;
    static constexpr double END_ACK_TIMEOUT = 8.0;

    // Takes the central for its whole life and becomes its delegate; the central then reports
    // the adapter's state, which starts a scan when Bluetooth is on.
    BluetoothManager(std::unique_ptr<Central> central, Clock& clock, QObject* parent = nullptr);
    ~BluetoothManager() override;

    // Published state.
    const LinkState& state() const { return m_state; }
    const QList<ZuveDevice>& devices() const { return m_devices; }
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    void setSelectedID(std::optional<QUuid> id);
    const QList<QueuedFile>& queue() const { return m_uploads.files(); }
    // Dropped files still being hashed, in drop order; each joins `queue` with its digest.
    const QList<HashingFile>& hashingFiles() const { return m_uploads.hashingFiles(); }
    double overallProgress() const { return m_uploads.overallProgress(); }
    bool isSending() const { return m_uploads.isSending(); }
    const QString& lastEvent() const { return m_lastEvent; }
    const std::optional<PuckTelemetry>& telemetry() const { return m_telemetry; }
    double backupProgress() const { return m_backup.progress(); }
    const QString& backupStatus() const { return m_backup.status(); }
    const std::optional<QUrl>& lastBackupURL() const { return m_backup.lastBackupURL(); }
    const std::optional<ZuveDevice>& lastConnectedDevice() const { return m_lastConnectedDevice; }
    const std::optional<QDateTime>& lastConnectedAt() const { return m_lastConnectedAt; }
    // Whether Bluetooth can be used, and why not, as the central last reported it.
    BluetoothAvailability availability() const { return m_availability; }
    // What the last attempt to reach a puck failed on, in a user's words ("Couldn't connect to
    // NAME."), until the link moves on (a scan, a new attempt, a connection).
    const std::optional<QString>& linkProblem() const { return m_linkProblem; }

    // Derived from the published state and the clock.
    // The entry of `devices` that `selectedID` names, if the puck is still listed.
    std::optional<ZuveDevice> selectedDevice() const;
    std::optional<QString> selectedDeviceName() const;
    bool isRecentlyConnected() const;
    std::optional<QString> lastSeenText() const;

    // The clock the link keeps time on, for whoever follows its pace.
    Clock& clock() const { return m_clock; }

    // The features, for whoever needs only one: the voice manager asks and hears replies, the
    // live dashboard follows and starts backups, the Transfer screen follows the queue.
    ReplyChannel& replies() { return m_replies; }
    BackupChannel& backup() { return m_backup; }
    const UploadQueue& uploads() const { return m_uploads; }
    UploadQueue& uploads() { return m_uploads; }

    // Where each "[BT] " line is written as it happens: standard output unless told otherwise;
    // nowhere with nullptr. A program whose standard output is its own (the command line's JSON
    // events) sends them elsewhere; `eventLogged` carries them either way.
    void setLogStream(std::FILE* stream) { m_logStream = stream; }

    // Installed by the application shell; called on the main thread with each reply text and
    // each completed reply clip.
    std::function<void(const QString&)> onZuveReply;
    std::function<void(const QByteArray&)> onZuveVoice;

    // Discovery and connection.
    void startScan();
    void stopScan();
    void select(const ZuveDevice& device);
    void connectSelected();
    void disconnect();

    // Control channel: writes one JSON control message and waits for the puck's answer. Only one
    // may be outstanding at a time.
    QCoro::Task<LinkResult> writeControlWithAck(QVariantMap message, PeripheralId peripheral,
                                                GattCharacteristic characteristic, double timeout);
    void handleCtrlNotify(const QByteArray& value);

    // The data-chunk write with acknowledgement: writes one chunk with response and gives the
    // waiter that its write report resumes (or a stop, or the link dropping).
    Waiter<LinkResult> writeDataChunk(PeripheralId peripheral, GattCharacteristic characteristic, QByteArray chunk);

    // A wait for the peripheral's readiness to take writes without response again; a stop ends it
    // too. The link itself always writes with response, so nothing in it waits here today.
    Waiter<Done> waitUntilReadyToSendWithoutResponse();

    // Uploads. enqueue() starts hashing each local regular file on a worker thread and returns at
    // once; the file joins `queue` with its size and SHA-256 digest. uploadToSelected() sends every
    // file still to be sent to the selected puck, connecting first when needed and waiting for the
    // files dropped before the tap to be hashed, and disconnects when the queue is worked through.
    void enqueue(const QList<QUrl>& urls);
    void recomputeOverallProgress();
    // Removes every file that is not being sent right now, and stops every hashing.
    void clearQueue();
    // Removes one file unless it is being sent right now, stopping its hashing; tells whether it did.
    bool removeFromQueue(const QString& id);
    void uploadToSelected();

    // Stops a running upload: a waiting control message or data chunk gives up at once.
    void stopSending();

    // Inbound channels, each fed the bytes of one notification of its characteristic.
    void handleTelemetry(const QByteArray& value);
    void handleChat(const QByteArray& value);
    void handleAudio(const QByteArray& value);
    void handleBackup(const QByteArray& value);

    // Outbound requests that start inbound exchanges; without a connected puck they do nothing.
    void askZuve(const QString& text);
    void requestBackup();

    // What the link holds for the connected puck (not published).
    const std::optional<PeripheralId>& peripheral() const { return m_peripheral; }
    const std::optional<GattCharacteristic>& ctrlChar() const { return m_ctrlChar; }
    const std::optional<GattCharacteristic>& dataChar() const { return m_dataChar; }
    const std::optional<GattCharacteristic>& teleChar() const { return m_teleChar; }
    const std::optional<GattCharacteristic>& chatChar() const { return m_chatChar; }
    const std::optional<GattCharacteristic>& audioChar() const { return m_audioChar; }
    const std::optional<GattCharacteristic>& backupChar() const { return m_backupChar; }

    // CentralDelegate: what the central reports. Each call does what it must at once and hands the
    // rest to a later main-thread step.
    void centralStateChanged() override;
    void advertisementSeen(const Advertisement& advertisement) override;
    void peripheralConnected(const PeripheralId& peripheral) override;
    void peripheralFailedToConnect(const PeripheralId& peripheral, const std::optional<QString>& error) override;
    void peripheralDisconnected(const PeripheralId& peripheral, const std::optional<QString>& error) override;
    void servicesDiscovered(const PeripheralId& peripheral, const QList<GattService>& services,
                            const std::optional<QString>& error) override;
    void characteristicsDiscovered(const PeripheralId& peripheral, const GattService& service,
                                   const QList<GattCharacteristic>& characteristics,
                                   const std::optional<QString>& error) override;
    void valueUpdated(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                      const std::optional<QByteArray>& value) override;
    void writeCompleted(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                        const std::optional<QString>& error) override;
    void readyToSendWithoutResponse(const PeripheralId& peripheral) override;
    void peripheralLost(const PeripheralId& peripheral) override;

signals:
    void stateChanged();
    void devicesChanged();
    void selectedIDChanged();
    void queueChanged();
    void hashingFilesChanged();
    void overallProgressChanged();
    void isSendingChanged();
    void lastEventChanged();
    void telemetryChanged();
    void backupProgressChanged();
    void backupStatusChanged();
    void lastBackupURLChanged();
    void lastConnectedDeviceChanged();
    void lastConnectedAtChanged();
    void availabilityChanged();
    void linkProblemChanged();
    // Each "[BT] " line, with its newline, right after it went to standard output.
    void eventLogged(const QByteArray& line);

private:
    QCoro::Task<> runUploadTask(ZuveDevice device, StopSource stop, QStringList hashingAtTap);
    QCoro::Task<> runUploadFlow(ZuveDevice device, StopSource stop, QStringList hashingAtTap);
    // Until none of `ids` is being hashed any more, or a stop.
    QCoro::Task<> waitForDigests(QStringList ids, StopSource stop);
    QCoro::Task<> runSendLoop(quint64 link, StopSource stop);
    QCoro::Task<LinkResult> streamFile(QString id, quint64 link, PeripheralId peripheral, GattCharacteristic dataChar,
                                       StopSource stop);
    bool linkReady() const;

    // The link event log: one "[BT] " line on standard output at once, and lastEvent a step later.
    void log(const QString& message);

    void setState(LinkState state);
    void setDevices(QList<ZuveDevice> devices);
    void setLastEvent(QString message);
    void setLinkProblem(std::optional<QString> problem);
    // Writes to a characteristic of the connected puck; false when there is none to write to.
    bool writeToCurrent(const std::optional<GattCharacteristic>& characteristic, const QByteArray& value);

    Central& central() const { return *m_central; }

    void routeNotification(const QUuid& characteristic, const QByteArray& value);
    QString peripheralDisplayName(const PeripheralId& peripheral) const;

    // The one link at a time. Connecting to a puck lets the previous one go first; reports from
    // any puck but the current one are only logged (`isCurrent`), so a puck let go can never
    // touch the link that replaced it.
    void requestConnection(const ZuveDevice& device);
    void closeLink();
    void endLink();
    bool isCurrent(const PeripheralId& peripheral, const QString& report);
    // Whether the link that had `epoch` is still the one up.
    bool isLive(quint64 epoch) const;

    Clock& m_clock;

    LinkState m_state;
    QList<ZuveDevice> m_devices;
    std::optional<QUuid> m_selectedID;
    QString m_lastEvent;
    std::optional<PuckTelemetry> m_telemetry;
    std::optional<ZuveDevice> m_lastConnectedDevice;
    std::optional<QDateTime> m_lastConnectedAt;
    BluetoothAvailability m_availability = BluetoothAvailability::Checking;
    std::optional<QString> m_linkProblem;
    std::FILE* m_logStream = stdout;

    std::unique_ptr<Central> m_central;
    std::optional<PeripheralId> m_peripheral;
    // Where the link to m_peripheral is: none asked for (or it ended), asked for and unanswered,
    // reported made, or its end asked for and not reported yet.
    enum class LinkPhase { Closed, Opening, Up, Closing };
    LinkPhase m_linkPhase = LinkPhase::Closed;
    // A link that was asked for and is not going down: the one the link's work belongs to.
    bool linkInUse() const { return m_linkPhase == LinkPhase::Opening || m_linkPhase == LinkPhase::Up; }
    bool m_reconnectWhenClosed = false; // connect to m_peripheral again once that end is reported
    quint64 m_linkEpoch = 0;            // moves on whenever the current link ends or is replaced
    std::optional<GattCharacteristic> m_ctrlChar;
    std::optional<GattCharacteristic> m_dataChar;
    std::optional<GattCharacteristic> m_teleChar;
    std::optional<GattCharacteristic> m_chatChar;
    std::optional<GattCharacteristic> m_audioChar;
    std::optional<GattCharacteristic> m_backupChar;

    UploadQueue m_uploads;
    ReplyChannel m_replies;
    BackupChannel m_backup;

    // Flows that outlive the manager see this expire and end without touching it again.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::optional<Waiter<LinkResult>> m_pendingAck;
    std::optional<Waiter<LinkResult>> m_pendingDataWriteAck;
    QList<Waiter<Done>> m_woRWaiters;
};

} // namespace zd
