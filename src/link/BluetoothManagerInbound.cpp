// The inbound channels: telemetry samples here; chat replies and reply audio in ReplyChannel,
// backups in BackupChannel. The manager routes their notifications and forwards their requests.
#include "BluetoothManager.h"

#include "TelemetryDecoding.h"

namespace zd {

void BluetoothManager::handleTelemetry(const QByteArray& value)
{
    std::optional<PuckTelemetry> sample = decodeTelemetry(value);
    if (!sample)
        return;
    m_telemetry = std::move(sample);
    emit telemetryChanged();
}

void BluetoothManager::handleChat(const QByteArray& value)
{
    m_replies.handleChat(value);
}

void BluetoothManager::handleAudio(const QByteArray& value)
{
    m_replies.handleAudio(value);
}

void BluetoothManager::handleBackup(const QByteArray& value)
{
    m_backup.handleBackup(value);
}

void BluetoothManager::askZuve(const QString& text)
{
    m_replies.ask(text);
}

void BluetoothManager::requestBackup()
{
    m_backup.request();
}

} // namespace zd
