// The inbound channels: telemetry samples, chat replies, reply audio clips and backup archives,
// and the two requests that start them.
#include "BluetoothManager.h"

#include "BackupSpool.h"
#include "PuckJson.h"
#include "TelemetryDecoding.h"

namespace zd {

namespace {
constexpr char CONTROL_FRAME = 0x00;
}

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
    const std::optional<QJsonObject> object = decodePuckObject(value);
    if (!object)
        return;
    const QJsonValue reply = object->value(QLatin1String("r"));
    if (reply.isString() && !reply.toString().isEmpty() && onZuveReply)
        onZuveReply(reply.toString());
}

void BluetoothManager::handleAudio(const QByteArray& value)
{
    if (value.isEmpty())
        return;
    if (value.front() != CONTROL_FRAME) {
        m_audioBuf.append(value.constData() + 1, value.size() - 1);
        return;
    }
    const std::optional<QJsonObject> object = decodePuckObject(value.mid(1));
    if (!object)
        return;
    const QByteArray clip = std::exchange(m_audioBuf, {});
    if (object->contains(QLatin1String("end")) && !clip.isEmpty() && onZuveVoice)
        onZuveVoice(clip);
}

void BluetoothManager::handleBackup(const QByteArray& value)
{
    if (value.isEmpty())
        return;
    if (value.front() != CONTROL_FRAME) {
        m_backupBuf.append(value.constData() + 1, value.size() - 1);
        if (m_backupExpected >= 1) {
            m_backupProgress = std::min(1.0, double(m_backupBuf.size()) / double(m_backupExpected));
            emit backupProgressChanged();
        }
        return;
    }
    const std::optional<QJsonObject> object = decodePuckObject(value.mid(1));
    if (!object)
        return;
    if (const std::optional<qint64> announced = exactInteger(object->value(QLatin1String("n")))) {
        m_backupBuf.clear();
        m_backupExpected = *announced;
        setBackup(0, QStringLiteral("backing"));
        return;
    }
    if (!object->contains(QLatin1String("end")))
        return;
    const auto saved = m_backupBuf.save(backupFolderPath(), m_clock.now().toSecsSinceEpoch());
    if (const auto* failure = std::get_if<BackupSaveError>(&saved)) {
        log(QStringLiteral("Backup save failed: ") + failure->reason);
        setBackup(m_backupProgress, QStringLiteral("failed"));
        return;
    }
    m_lastBackupURL = QUrl::fromLocalFile(std::get<QString>(saved));
    emit lastBackupURLChanged();
    setBackup(1.0, QStringLiteral("done"));
}

void BluetoothManager::setBackup(double progress, const QString& status)
{
    m_backupProgress = progress;
    emit backupProgressChanged();
    m_backupStatus = status;
    emit backupStatusChanged();
}

void BluetoothManager::askZuve(const QString& text)
{
    if (!m_chatChar || !m_peripheral)
        return;
    if (const std::optional<QByteArray> question = encodePuckMessage({{QStringLiteral("q"), text}}))
        m_central->writeValue(*m_peripheral, *m_chatChar, *question);
}

void BluetoothManager::requestBackup()
{
    if (!m_backupChar || !m_peripheral)
        return;
    setBackup(0, QStringLiteral("backing"));
    if (const std::optional<QByteArray> request = encodePuckMessage({{QStringLiteral("backup"), 1}}))
        m_central->writeValue(*m_peripheral, *m_backupChar, *request);
}

} // namespace zd
