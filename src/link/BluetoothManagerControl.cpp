// The acknowledged control channel and the other waits of the link: data-chunk write reports and
// write-without-response readiness. Every waiter is taken out of its field before it is resumed,
// so an acknowledgement, a time-out and a stop racing for one request resolve it exactly once.
#include "BluetoothManager.h"

#include "GattIds.h"
#include "PuckJson.h"

#include "core/MainThread.h"

namespace zd {

QCoro::Task<LinkResult> BluetoothManager::writeControlWithAck(QVariantMap message, PeripheralId peripheral,
                                                              GattCharacteristic characteristic, double timeout)
{
    const std::optional<QByteArray> json = encodePuckMessage(message);
    if (!json)
        co_return LinkResult::failure(LinkError::badJson());

    Waiter<LinkResult> waiter;
    m_pendingAck = waiter;
    m_central->writeValue(peripheral, characteristic, *json);
    m_clock.after(timeout, this, [this, waiter] {
        // Only this request's own waiter may time out: a later request is not ours to fail.
        if (m_pendingAck == waiter)
            takeAndResume(m_pendingAck, LinkResult::failure(LinkError::ackTimeout()));
    });
    co_return co_await waiter;
}

void BluetoothManager::handleCtrlNotify(const QByteArray& value)
{
    const std::optional<QJsonObject> object = decodePuckObject(value);
    if (!object) {
        log(QStringLiteral("CTRL notify (non-JSON, %1B)").arg(value.size()));
        return;
    }
    const ControlAck ack = readControlAck(*object);
    log(QStringLiteral("CTRL ack ") + ack.resp + QStringLiteral(" ok=") + (ack.ok ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char(' ') + ack.msg);
    takeAndResume(m_pendingAck, ack.ok ? LinkResult::success() : LinkResult::failure(LinkError::puckRejected(ack.msg)));
}

Waiter<LinkResult> BluetoothManager::writeDataChunk(PeripheralId peripheral, GattCharacteristic characteristic,
                                                    QByteArray chunk)
{
    Waiter<LinkResult> waiter;
    m_pendingDataWriteAck = waiter;
    m_central->writeValue(peripheral, characteristic, chunk);
    return waiter;
}

Waiter<Done> BluetoothManager::waitUntilReadyToSendWithoutResponse()
{
    Waiter<Done> waiter;
    m_woRWaiters.append(waiter);
    return waiter;
}

void BluetoothManager::writeCompleted(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                                      const std::optional<QString>& error)
{
    // Control writes are answered by acknowledgements, chat and backup requests are not awaited.
    if (characteristic.uuid != ZUVE_DATA_UUID)
        return;
    const LinkResult result = error ? LinkResult::failure(LinkError::platform(*error)) : LinkResult::success();
    runLater(this, [this, peripheral, result] {
        if (isCurrent(peripheral, QStringLiteral("write report")))
            takeAndResume(m_pendingDataWriteAck, result);
    });
}

void BluetoothManager::readyToSendWithoutResponse(const PeripheralId& peripheral)
{
    runLater(this, [this, peripheral] {
        if (!isCurrent(peripheral, QStringLiteral("readiness report")))
            return;
        for (Waiter<Done>& waiter : std::exchange(m_woRWaiters, {}))
            waiter.resume({});
    });
}

void BluetoothManager::stopSending()
{
    m_uploads.stopUpload();
    takeAndResume(m_pendingAck, LinkResult::failure(LinkError::cancelled()));
    // The write report of a chunk in flight may never come (the puck went quiet, the link is
    // gone): a stop must not leave the upload waiting for it.
    takeAndResume(m_pendingDataWriteAck, LinkResult::failure(LinkError::cancelled()));
    for (Waiter<Done>& waiter : std::exchange(m_woRWaiters, {}))
        waiter.resume({});
}

} // namespace zd
