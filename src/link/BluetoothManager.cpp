#include "BluetoothManager.h"

#include "LogEscaping.h"

#include "core/MainThread.h"

#include <cstdio>

#include <QCoreApplication>

namespace zd {

BluetoothManager::BluetoothManager(std::unique_ptr<Central> central, Clock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_central(std::move(central)),
      m_uploads(clock),
      m_replies([this](const QByteArray& question) { writeToCurrent(m_chatChar, question); }),
      m_backup(clock, [this](const QByteArray& request) { return writeToCurrent(m_backupChar, request); })
{
    connect(&m_uploads, &UploadQueue::queueChanged, this, &BluetoothManager::queueChanged);
    connect(&m_uploads, &UploadQueue::hashingFilesChanged, this, &BluetoothManager::hashingFilesChanged);
    connect(&m_uploads, &UploadQueue::overallProgressChanged, this, &BluetoothManager::overallProgressChanged);
    connect(&m_uploads, &UploadQueue::isSendingChanged, this, &BluetoothManager::isSendingChanged);
    connect(&m_replies, &ReplyChannel::replied, this, [this](const QString& text) {
        if (onZuveReply)
            onZuveReply(text);
    });
    connect(&m_replies, &ReplyChannel::spoke, this, [this](const QByteArray& clip) {
        if (onZuveVoice)
            onZuveVoice(clip);
    });
    connect(&m_backup, &BackupChannel::progressChanged, this, &BluetoothManager::backupProgressChanged);
    connect(&m_backup, &BackupChannel::statusChanged, this, &BluetoothManager::backupStatusChanged);
    connect(&m_backup, &BackupChannel::lastBackupURLChanged, this, &BluetoothManager::lastBackupURLChanged);
    connect(&m_backup, &BackupChannel::saveFailed, this,
            [this](const QString& reason) { log(QStringLiteral("Backup save failed: ") + reason); });
    m_central->setDelegate(this);
}

bool BluetoothManager::writeToCurrent(const std::optional<GattCharacteristic>& characteristic, const QByteArray& value)
{
    if (!characteristic || !m_peripheral)
        return false;
    m_central->writeValue(*m_peripheral, *characteristic, value);
    return true;
}

BluetoothManager::~BluetoothManager()
{
    m_central->setDelegate(nullptr);
    // An upload still running would otherwise stay suspended for ever. Release every wait it may
    // be in and let it unwind now: it sees the manager gone and touches nothing more. The
    // manager's own deferred steps (log updates, callback work) are dropped first: their
    // observers may be gone already.
    m_alive.reset();
    stopSending();
    dropPendingSteps(this);
    runPendingSteps();
}

void BluetoothManager::setState(LinkState state)
{
    m_state = std::move(state);
    // A failure stands until the link moves on; staying idle after it is not moving on.
    switch (m_state.kind()) {
    case LinkState::Kind::Scanning:
    case LinkState::Kind::Connecting:
    case LinkState::Kind::Discovering:
    case LinkState::Kind::Connected: setLinkProblem(std::nullopt); break;
    default: break;
    }
    emit stateChanged();
}

void BluetoothManager::setLinkProblem(std::optional<QString> problem)
{
    if (m_linkProblem == problem)
        return;
    m_linkProblem = std::move(problem);
    emit linkProblemChanged();
}

void BluetoothManager::setDevices(QList<ZuveDevice> devices)
{
    m_devices = std::move(devices);
    emit devicesChanged();
}

void BluetoothManager::setSelectedID(std::optional<QUuid> id)
{
    m_selectedID = std::move(id);
    emit selectedIDChanged();
}

void BluetoothManager::setLastEvent(QString message)
{
    m_lastEvent = std::move(message);
    emit lastEventChanged();
}

void BluetoothManager::log(const QString& text)
{
    // Messages carry names and texts from the pucks: one event stays one line.
    const QString message = escapeForLog(text);
    const QByteArray line = QByteArrayLiteral("[BT] ") + message.toUtf8() + '\n';
    if (m_logStream) {
        std::fwrite(line.constData(), 1, size_t(line.size()), m_logStream);
        std::fflush(m_logStream);
    }
    emit eventLogged(line);
    runLater(this, [this, message] { setLastEvent(message); });
}

std::optional<ZuveDevice> BluetoothManager::selectedDevice() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (const ZuveDevice& device : m_devices)
        if (device.id == *m_selectedID)
            return device;
    return std::nullopt;
}

std::optional<QString> BluetoothManager::selectedDeviceName() const
{
    const std::optional<ZuveDevice> device = selectedDevice();
    return device ? std::optional<QString>(device->name) : std::nullopt;
}

bool BluetoothManager::isRecentlyConnected() const
{
    if (m_state.is(LinkState::Kind::Connected) || !m_lastConnectedAt)
        return false;
    return m_clock.secondsSince(*m_lastConnectedAt) < 300;
}

std::optional<QString> BluetoothManager::lastSeenText() const
{
    if (!m_lastConnectedAt)
        return std::nullopt;
    // A clock set back since the connection would give a negative age; "0s ago" is the truth
    // as far as the user can tell.
    const qint64 seconds = std::max<qint64>(0, qint64(m_clock.secondsSince(*m_lastConnectedAt)));
    if (seconds <= 59)
        return QCoreApplication::translate("Link", "%1s ago").arg(seconds);
    if (seconds <= 3599)
        return QCoreApplication::translate("Link", "%1 min ago").arg(seconds / 60);
    return QCoreApplication::translate("Link", "%1h ago").arg(seconds / 3600);
}

} // namespace zd
