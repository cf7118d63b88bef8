// Discovery and connection: following the adapter, scanning, the list of pucks, connecting,
// finding the puck's service and characteristics, and routing notifications.
#include "BluetoothManager.h"

#include "GattIds.h"
#include "Recognition.h"

#include "core/MainThread.h"

#include <algorithm>

namespace zd {

namespace {
QString trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

void BluetoothManager::startScan()
{
    const AdapterState adapter = m_central->state();
    if (adapter != AdapterState::PoweredOn) {
        log(QStringLiteral("Bluetooth not powered on (state=%1)").arg(int(adapter)));
        return;
    }
    setDevices({});
    setSelectedID(std::nullopt);
    setState(LinkState::scanning());
    log(QStringLiteral("Scanning (unfiltered, will match by name + UUID)"));
    m_central->scanForPeripherals();
}

void BluetoothManager::stopScan()
{
    if (m_central->isScanning())
        m_central->stopScan();
    if (m_state.is(LinkState::Kind::Scanning))
        setState(LinkState::idle());
}

void BluetoothManager::select(const ZuveDevice& device)
{
    setSelectedID(device.id);
    if (m_state.is(LinkState::Kind::Connecting) || m_state.is(LinkState::Kind::Discovering))
        return;
    setState(LinkState::selected(device));
}

void BluetoothManager::connectSelected()
{
    const std::optional<ZuveDevice> selected = selectedDevice();
    if (!selected) {
        log(QStringLiteral("No device selected"));
        return;
    }
    const ZuveDevice device = *selected;
    stopScan();
    setState(LinkState::connecting(device));
    m_peripheral = device.peripheral;
    m_central->connectPeripheral(device.peripheral);
}

void BluetoothManager::disconnect()
{
    stopSending();
    if (m_peripheral) {
        setState(LinkState::disconnecting());
        m_central->cancelPeripheralConnection(*m_peripheral);
    } else {
        setState(LinkState::idle());
    }
}

QString BluetoothManager::peripheralDisplayName(const PeripheralId& peripheral) const
{
    const std::optional<QString> name = m_central->peripheralName(peripheral);
    return name ? *name : ZUVE_NAME_MARK;
}

void BluetoothManager::centralStateChanged()
{
    runLater(this, [this] {
        switch (m_central->state()) {
        case AdapterState::PoweredOff: setState(LinkState::bluetoothOff()); break;
        case AdapterState::PoweredOn:
            if (m_state.is(LinkState::Kind::BluetoothOff) || m_state.is(LinkState::Kind::BluetoothUnavailable))
                setState(LinkState::idle());
            log(QStringLiteral("Bluetooth powered on"));
            startScan();
            break;
        case AdapterState::Unknown:
        case AdapterState::Resetting:
        case AdapterState::Unsupported:
        case AdapterState::Unauthorized: setState(LinkState::bluetoothUnavailable()); break;
        }
    });
}

void BluetoothManager::advertisementSeen(const Advertisement& advertisement)
{
    const std::optional<PuckRecognition> puck = recognisePuck(advertisement);
    if (!puck)
        return;
    const ZuveDevice seen{advertisement.peripheral, puck->displayName, advertisement.rssi, advertisement.peripheral};
    runLater(this, [this, seen, puck = *puck] {
        QList<ZuveDevice> devices = m_devices;
        const auto known = std::find(devices.begin(), devices.end(), seen);
        if (known != devices.end()) {
            *known = seen;
        } else {
            devices.append(seen);
            log(QStringLiteral("Discovered %1 RSSI=%2 (uuidMatch=%3, nameMatch=%4)")
                    .arg(seen.name, QString::number(seen.rssi), trueFalse(puck.uuidMatch), trueFalse(puck.nameMatch)));
        }
        std::stable_sort(devices.begin(), devices.end(),
                         [](const ZuveDevice& a, const ZuveDevice& b) { return a.rssi > b.rssi; });
        setDevices(std::move(devices));
        if (!m_selectedID && !m_devices.isEmpty())
            setSelectedID(m_devices.first().id);
    });
}

void BluetoothManager::peripheralConnected(const PeripheralId& peripheral)
{
    const ZuveDevice device{peripheral, peripheralDisplayName(peripheral), 0, peripheral};
    runLater(this, [this, device] {
        setState(LinkState::discovering(device));
        log(QStringLiteral("Connected, discovering services"));
        m_central->discoverServices(device.peripheral, {ZUVE_SERVICE_UUID});
    });
}

void BluetoothManager::peripheralFailedToConnect(const PeripheralId&, const std::optional<QString>& error)
{
    const QString description = error.value_or(QStringLiteral("unknown"));
    runLater(this, [this, description] {
        log(QStringLiteral("Connect failed: ") + description);
        setState(LinkState::idle());
    });
}

void BluetoothManager::peripheralDisconnected(const PeripheralId&, const std::optional<QString>& error)
{
    const QString description = error.value_or(QString());
    runLater(this, [this, description] {
        log(description.isEmpty() ? QStringLiteral("Disconnected") : QStringLiteral("Disconnected: ") + description);
        m_peripheral.reset();
        m_ctrlChar.reset();
        m_dataChar.reset();
        // A chunk write in flight will never be reported now; let the upload see why.
        takeAndResume(m_pendingDataWriteAck, LinkResult::failure(LinkError::disconnected()));
        // The rest of a backup in progress will not come over this link; let the user ask again.
        if (m_backupStatus == QLatin1String("backing")) {
            m_backupBuf.clear();
            setBackup(m_backupProgress, QStringLiteral("failed"));
        }
        setState(LinkState::idle());
    });
}

void BluetoothManager::servicesDiscovered(const PeripheralId& peripheral, const QList<GattService>& services,
                                          const std::optional<QString>& error)
{
    if (error) {
        runLater(this, [this, description = *error] { log(QStringLiteral("Service discovery error: ") + description); });
        return;
    }
    const auto service = std::find_if(services.cbegin(), services.cend(),
                                      [](const GattService& s) { return s.uuid == ZUVE_SERVICE_UUID; });
    if (service == services.cend()) {
        runLater(this, [this] { log(QStringLiteral("Zuve service not found")); });
        return;
    }
    m_central->discoverCharacteristics(peripheral, *service, ZUVE_CHARACTERISTIC_UUIDS);
}

void BluetoothManager::characteristicsDiscovered(const PeripheralId& peripheral, const GattService&,
                                                 const QList<GattCharacteristic>& characteristics,
                                                 const std::optional<QString>& error)
{
    if (error) {
        runLater(this, [this, description = *error] { log(QStringLiteral("Char discovery error: ") + description); });
        return;
    }
    // When the puck lists an identifier twice, the last one listed is the one used.
    auto lastMatching = [&characteristics](const QUuid& uuid) -> std::optional<GattCharacteristic> {
        const auto found = std::find_if(characteristics.crbegin(), characteristics.crend(),
                                        [&uuid](const GattCharacteristic& c) { return c.uuid == uuid; });
        if (found == characteristics.crend())
            return std::nullopt;
        return *found;
    };
    struct Found {
        std::optional<GattCharacteristic> ctrl, data, tele, chat, audio, backup;
    };
    const Found found{lastMatching(ZUVE_CTRL_UUID),  lastMatching(ZUVE_DATA_UUID),  lastMatching(ZUVE_TELE_UUID),
                      lastMatching(ZUVE_CHAT_UUID),  lastMatching(ZUVE_AUDIO_UUID), lastMatching(ZUVE_BACKUP_UUID)};
    const ZuveDevice device{peripheral, peripheralDisplayName(peripheral), 0, peripheral};

    runLater(this, [this, found, device] {
        m_ctrlChar = found.ctrl;
        m_dataChar = found.data;
        m_teleChar = found.tele;
        m_chatChar = found.chat;
        m_audioChar = found.audio;
        m_backupChar = found.backup;

        if (m_ctrlChar && (m_ctrlChar->properties & CharacteristicProperty::Notify))
            m_central->setNotifyValue(device.peripheral, *m_ctrlChar, true);
        for (const auto* inbound : {&m_teleChar, &m_chatChar, &m_audioChar, &m_backupChar})
            if (*inbound)
                m_central->setNotifyValue(device.peripheral, **inbound, true);

        setState(LinkState::connected(device));
        m_lastConnectedDevice = device;
        emit lastConnectedDeviceChanged();
        m_lastConnectedAt = m_clock.now();
        emit lastConnectedAtChanged();

        log(QStringLiteral("Characteristics ready (ctrl=%1 data=%2)")
                .arg(trueFalse(m_ctrlChar.has_value()), trueFalse(m_dataChar.has_value())));
    });
}

void BluetoothManager::valueUpdated(const PeripheralId&, const GattCharacteristic& characteristic,
                                    const std::optional<QByteArray>& value)
{
    if (!value)
        return;
    runLater(this, [this, uuid = characteristic.uuid, bytes = *value] { routeNotification(uuid, bytes); });
}

void BluetoothManager::routeNotification(const QUuid& characteristic, const QByteArray& value)
{
    if (characteristic == ZUVE_AUDIO_UUID)
        handleAudio(value);
    else if (characteristic == ZUVE_BACKUP_UUID)
        handleBackup(value);
    else if (characteristic == ZUVE_CHAT_UUID)
        handleChat(value);
    else if (characteristic == ZUVE_TELE_UUID)
        handleTelemetry(value);
    else if (characteristic == ZUVE_CTRL_UUID)
        handleCtrlNotify(value);
}

} // namespace zd
