// Discovery and connection: following the adapter, scanning, the list of pucks, connecting,
// finding the puck's service and characteristics, and routing notifications.
#include "BluetoothManager.h"

#include "GattIds.h"
#include "Recognition.h"

#include "core/MainThread.h"

#include <algorithm>

#include <QCoreApplication>

namespace zd {

namespace {
QString trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

void BluetoothManager::startScan()
{
    // Scanning is refused unless the adapter reports PoweredOn; the log shows the state's number,
    // so a powered-off adapter logs "state=4".
    const AdapterState adapter = m_central->state();
    if (adapter != AdapterState::PoweredOn) {
        log(QStringLiteral("Bluetooth not powered on (state=%1)").arg(int(adapter)));
        return;
    }
    if (m_uploads.hasUpload()) {
        // A new list would show "Scanning…" while bytes go out, and could lose the puck in use.
        log(QStringLiteral("Upload in progress — not scanning"));
        return;
    }
    // The list starts afresh, but the user's choice stays (it is listed again when seen), and so
    // does the connected puck, which does not advertise while connected.
    QList<ZuveDevice> kept;
    // Only the puck whose link is in use survives the reset; with no link in use the list becomes
    // empty.
    if (m_peripheral && linkInUse())
        std::copy_if(m_devices.cbegin(), m_devices.cend(), std::back_inserter(kept),
                     [this](const ZuveDevice& d) { return d.peripheral == *m_peripheral; });
    setDevices(std::move(kept));
    setState(LinkState::scanning());
    log(QStringLiteral("Scanning (unfiltered, will match by name + UUID)"));
    // The scan has no service filter; advertisementSeen drops every advertisement that
    // recognisePuck does not accept as a puck.
    m_central->scanForPeripherals();
}

void BluetoothManager::stopScan()
{
    // The central is only told to stop when it is scanning, and the state falls back to idle only
    // from Scanning, so a stop during Connecting keeps that state.
    if (m_central->isScanning())
        m_central->stopScan();
    if (m_state.is(LinkState::Kind::Scanning))
        setState(LinkState::idle());
}

void BluetoothManager::select(const ZuveDevice& device)
{
    // The choice is always recorded, but the Selected state is shown only when no connection or
    // discovery is under way, so a pick made meanwhile does not hide that progress.
    setSelectedID(device.id);
    if (m_state.is(LinkState::Kind::Connecting) || m_state.is(LinkState::Kind::Discovering))
        return;
    setState(LinkState::selected(device));
}

void BluetoothManager::connectSelected()
{
    const std::optional<ZuveDevice> selected = selectedDevice();
    // With no selected device found, this only logs; nothing is stopped or connected.
    if (!selected) {
        log(QStringLiteral("No device selected"));
        return;
    }
    const ZuveDevice device = *selected;
    stopScan();
    setState(LinkState::connecting(device));
    requestConnection(device);
}

void BluetoothManager::disconnect()
{
    // Sending stops before the link goes down. With a peripheral the state stays Disconnecting
    // until peripheralDisconnected sets it to idle.
    stopSending();
    if (m_peripheral) {
        setState(LinkState::disconnecting());
        closeLink();
    } else {
        setState(LinkState::idle());
    }
}

void BluetoothManager::requestConnection(const ZuveDevice& device)
{
    // Switching to another puck: its old link is cancelled, its epoch ended and every
    // characteristic dropped, so nothing found on one puck is used on another.
    if (m_peripheral && *m_peripheral != device.peripheral) {
        if (linkInUse())
            m_central->cancelPeripheralConnection(*m_peripheral);
        // Everything learnt about the previous puck belongs to it.
        endLink();
        m_teleChar.reset();
        m_chatChar.reset();
        m_audioChar.reset();
        m_backupChar.reset();
        // The phase and the reconnect flag belonged to the old puck; left as they were, the checks
        // below would treat its Closing or Opening as the new puck's.
        m_linkPhase = LinkPhase::Closed;
        m_reconnectWhenClosed = false;
    }
    m_peripheral = device.peripheral;
    // The new puck is recorded first, so the reconnect that peripheralDisconnected starts goes to
    // it.
    if (m_linkPhase == LinkPhase::Closing) {
        // The same puck's link is still going down: a request now would race its end.
        m_reconnectWhenClosed = true;
        return;
    }
    if (m_linkPhase == LinkPhase::Opening) {
        // An attempt to this puck is unanswered: its answer is this request's too. A second one
        // would be ended by the first one's failure and come up unowned.
        return;
    }
    // Reached with the phase Closed or Up; the phase is Opening until peripheralConnected or
    // peripheralFailedToConnect answers.
    m_linkPhase = LinkPhase::Opening;
    m_central->connectPeripheral(device.peripheral);
}

void BluetoothManager::closeLink()
{
    if (!m_peripheral)
        return;
    // Any reconnect asked for while closing is given up: a close outranks an earlier connect
    // request.
    m_reconnectWhenClosed = false;
    if (m_linkPhase == LinkPhase::Closing)
        return;
    // A Closed phase stays Closed, yet the cancel is still sent to the central.
    if (m_linkPhase != LinkPhase::Closed)
        m_linkPhase = LinkPhase::Closing;
    m_central->cancelPeripheralConnection(*m_peripheral);
}

void BluetoothManager::endLink()
{
    // Raising the epoch makes isLive false for every flow that captured an older value, even if
    // the same puck connects again.
    ++m_linkEpoch;
    m_ctrlChar.reset();
    m_dataChar.reset();
    // Nothing will answer over a link that is gone: no wait may outlive it.
    const LinkResult gone = LinkResult::failure(LinkError::disconnected());
    takeAndResume(m_pendingAck, gone);
    takeAndResume(m_pendingDataWriteAck, gone);
    // The list is emptied before any waiter resumes, so a waiter registered during a resume lands
    // in the fresh list and is not resumed here.
    for (Waiter<Done>& waiter : std::exchange(m_woRWaiters, {}))
        waiter.resume({});
    m_backup.linkEnded();
}

bool BluetoothManager::isLive(quint64 epoch) const
{
    // A send loop that captured epoch 3 stops being live once endLink raises it to 4, even after a
    // reconnect to the same puck.
    return epoch == m_linkEpoch && m_peripheral && linkInUse();
}

bool BluetoothManager::isCurrent(const PeripheralId& peripheral, const QString& report)
{
    // With no current peripheral the comparison fails, so every report is ignored and logged with
    // the first 8 characters of the identifier.
    if (m_peripheral == peripheral)
        return true;
    log(QStringLiteral("Ignored %1 from %2 (not the current puck)").arg(report, uuidText(peripheral).left(8)));
    return false;
}

QString BluetoothManager::peripheralDisplayName(const PeripheralId& peripheral) const
{
    const std::optional<QString> name = m_central->peripheralName(peripheral);
    // A peripheral the central has no name for is shown as ZUVE_NAME_MARK.
    return name ? *name : ZUVE_NAME_MARK;
}

void BluetoothManager::centralStateChanged()
{
    // Availability and adapter state are read when the deferred step runs, not when the report
    // arrived.
    runLater(this, [this] {
        const BluetoothAvailability availability = m_central->availability();
        if (availability != m_availability) {
            m_availability = availability;
            emit availabilityChanged();
        }
        const AdapterState adapter = m_central->state();
        if (adapter != AdapterState::PoweredOn && !m_devices.isEmpty()) {
            // Nothing is heard with the radio off or gone: a list of pucks would be a list of
            // ghosts. The user's choice stays, and is listed again when the puck is heard.
            QList<ZuveDevice> kept;
            if (m_peripheral && linkInUse())
                std::copy_if(m_devices.cbegin(), m_devices.cend(), std::back_inserter(kept),
                             [this](const ZuveDevice& d) { return d.peripheral == *m_peripheral; });
            setDevices(std::move(kept));
        }
        switch (adapter) {
        // Of the six adapter states, only PoweredOff maps to bluetoothOff; the four that are
        // neither on nor off map to bluetoothUnavailable.
        case AdapterState::PoweredOff: setState(LinkState::bluetoothOff()); break;
        case AdapterState::PoweredOn:
            // Only the two Bluetooth-problem states become idle; any other state, such as
            // Selected, is kept.
            if (m_state.is(LinkState::Kind::BluetoothOff) || m_state.is(LinkState::Kind::BluetoothUnavailable))
                setState(LinkState::idle());
            log(QStringLiteral("Bluetooth powered on"));
            // Scanning restarts on every powered-on report; startScan itself declines while an
            // upload runs.
            startScan();
            break;
        case AdapterState::Unknown:
        case AdapterState::Resetting:
        case AdapterState::Unsupported:
        case AdapterState::Unauthorized: setState(LinkState::bluetoothUnavailable()); break;
        }
    });
}

void BluetoothManager::peripheralLost(const PeripheralId& peripheral)
{
    runLater(this, [this, peripheral] {
        // The list is edited as a copy and only handed to setDevices when a row was actually
        // removed.
        QList<ZuveDevice> devices = m_devices;
        const qsizetype before = devices.size();
        devices.removeIf([&peripheral](const ZuveDevice& d) { return d.peripheral == peripheral; });
        if (devices.size() == before)
            return;
        // The selection stays: the same puck heard again is the user's choice again.
        setDevices(std::move(devices));
        // A Selected state for the lost puck falls back to idle; Connecting or Connected states
        // for it are left to the link reports.
        if (m_state.device() && m_state.device()->peripheral == peripheral && m_state.is(LinkState::Kind::Selected))
            setState(LinkState::idle());
    });
}

void BluetoothManager::advertisementSeen(const Advertisement& advertisement)
{
    // Recognition runs when the advertisement is reported, so advertisements from other devices
    // never schedule a deferred step.
    const std::optional<PuckRecognition> puck = recognisePuck(advertisement);
    if (!puck)
        return;
    // The peripheral identifier serves as both the row's id and its peripheral; the signal
    // strength comes from this advertisement.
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
        // Rows are ordered strongest first: RSSI -50 comes before -70, and rows with equal RSSI
        // keep their order.
        std::stable_sort(devices.begin(), devices.end(),
                         [](const ZuveDevice& a, const ZuveDevice& b) { return a.rssi > b.rssi; });
        setDevices(std::move(devices));
        // With nothing selected, the strongest puck in the list becomes the selection.
        if (!m_selectedID && !m_devices.isEmpty())
            setSelectedID(m_devices.first().id);
    });
}

void BluetoothManager::peripheralConnected(const PeripheralId& peripheral)
{
    // The name is read when the connection is reported; a connected device carries RSSI 0.
    const ZuveDevice device{peripheral, peripheralDisplayName(peripheral), 0, peripheral};
    runLater(this, [this, device] {
        if (!isCurrent(device.peripheral, QStringLiteral("connection")))
            return;
        if (m_linkPhase == LinkPhase::Closing)
            return; // its cancellation is on the way; any connection asked for since follows its end
        // Only an Opening phase advances to Up; an Up phase, reached from a repeated request,
        // stays as it is.
        if (m_linkPhase == LinkPhase::Opening)
            m_linkPhase = LinkPhase::Up;
        setState(LinkState::discovering(device));
        log(QStringLiteral("Connected, discovering services"));
        // Discovery asks only for the puck's service; servicesDiscovered continues from here.
        m_central->discoverServices(device.peripheral, {ZUVE_SERVICE_UUID});
    });
}

void BluetoothManager::peripheralFailedToConnect(const PeripheralId& peripheral, const std::optional<QString>& error)
{
    const QString description = error.value_or(QStringLiteral("unknown"));
    runLater(this, [this, peripheral, description] {
        if (!isCurrent(peripheral, QStringLiteral("connection failure")))
            return;
        log(QStringLiteral("Connect failed: ") + description);
        // The name is read before the idle state, which carries no device, replaces the current
        // state.
        const std::optional<QString> name = m_state.deviceName();
        // Closed with no reconnect pending is what tells a waiting upload flow that the attempt
        // has ended.
        m_linkPhase = LinkPhase::Closed;
        m_reconnectWhenClosed = false;
        setState(LinkState::idle());
        setLinkProblem(name ? QCoreApplication::translate("Link", "Couldn't connect to %1.").arg(*name) : QCoreApplication::translate("Link", "Couldn't connect."));
    });
}

void BluetoothManager::peripheralDisconnected(const PeripheralId& peripheral, const std::optional<QString>& error)
{
    const QString description = error.value_or(QString());
    runLater(this, [this, peripheral, description] {
        if (!isCurrent(peripheral, QStringLiteral("disconnection")))
            return;
        log(description.isEmpty() ? QStringLiteral("Disconnected") : QStringLiteral("Disconnected: ") + description);
        // The epoch is ended and all waits fail before the phase reads Closed.
        endLink();
        m_linkPhase = LinkPhase::Closed;
        // When a reconnect was requested, the peripheral and the current state are kept, and the
        // request goes out now that the old link has ended.
        if (std::exchange(m_reconnectWhenClosed, false)) {
            // The old link has ended; the connection asked for meanwhile goes ahead now.
            m_linkPhase = LinkPhase::Opening;
            m_central->connectPeripheral(peripheral);
            return;
        }
        m_peripheral.reset();
        setState(LinkState::idle());
    });
}

void BluetoothManager::servicesDiscovered(const PeripheralId& peripheral, const QList<GattService>& services,
                                          const std::optional<QString>& error)
{
    // This check runs at once rather than deferred, because the next step calls the central
    // directly; only the log of a mismatch is deferred.
    if (peripheral != m_peripheral) {
        runLater(this, [this, peripheral] { isCurrent(peripheral, QStringLiteral("service discovery")); });
        return;
    }
    if (error) {
        // Errors are only logged and the state is left as it is, so an upload waiting on the link
        // runs on to its connect timeout.
        runLater(this, [this, description = *error] { log(QStringLiteral("Service discovery error: ") + description); });
        return;
    }
    const auto service = std::find_if(services.cbegin(), services.cend(),
                                      [](const GattService& s) { return s.uuid == ZUVE_SERVICE_UUID; });
    if (service == services.cend()) {
        runLater(this, [this] { log(QStringLiteral("Zuve service not found")); });
        return;
    }
    // All the puck's characteristic identifiers are requested in one call;
    // characteristicsDiscovered continues from here.
    m_central->discoverCharacteristics(peripheral, *service, ZUVE_CHARACTERISTIC_UUIDS);
}

void BluetoothManager::characteristicsDiscovered(const PeripheralId& peripheral, const GattService&,
                                                 const QList<GattCharacteristic>& characteristics,
                                                 const std::optional<QString>& error)
{
    if (peripheral != m_peripheral) {
        runLater(this, [this, peripheral] { isCurrent(peripheral, QStringLiteral("characteristic discovery")); });
        return;
    }
    if (error) {
        runLater(this, [this, description = *error] { log(QStringLiteral("Char discovery error: ") + description); });
        return;
    }
    // When the puck lists an identifier twice, the last one listed is the one used.
    auto lastMatching = [&characteristics](const QUuid& uuid) -> std::optional<GattCharacteristic> {
        // Searching from the end gives the last listed match; an identifier that is not listed
        // yields an empty role.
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
        if (!isCurrent(device.peripheral, QStringLiteral("characteristic discovery")))
            return;
        if (m_linkPhase == LinkPhase::Closing)
            return; // found on a link whose end is on the way: nothing may be sent over it
        // All six roles are replaced, absent ones included, so a role missing now clears any value
        // left from before.
        m_ctrlChar = found.ctrl;
        m_dataChar = found.data;
        m_teleChar = found.tele;
        m_chatChar = found.chat;
        m_audioChar = found.audio;
        m_backupChar = found.backup;

        // The control characteristic is subscribed only when it offers Notify; the four inbound
        // ones are subscribed whenever present.
        if (m_ctrlChar && (m_ctrlChar->properties & CharacteristicProperty::Notify))
            m_central->setNotifyValue(device.peripheral, *m_ctrlChar, true);
        for (const auto* inbound : {&m_teleChar, &m_chatChar, &m_audioChar, &m_backupChar})
            if (*inbound)
                m_central->setNotifyValue(device.peripheral, **inbound, true);

        // Connected is set even when ctrl or data is missing; linkReady additionally requires both
        // before an upload may start.
        setState(LinkState::connected(device));
        m_lastConnectedDevice = device;
        emit lastConnectedDeviceChanged();
        m_lastConnectedAt = m_clock.now();
        emit lastConnectedAtChanged();

        log(QStringLiteral("Characteristics ready (ctrl=%1 data=%2)")
                .arg(trueFalse(m_ctrlChar.has_value()), trueFalse(m_dataChar.has_value())));
    });
}

void BluetoothManager::valueUpdated(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                                    const std::optional<QByteArray>& value)
{
    // A notification that carries no value is dropped before any step is deferred.
    if (!value)
        return;
    runLater(this, [this, peripheral, uuid = characteristic.uuid, bytes = *value] {
        if (isCurrent(peripheral, QStringLiteral("notification")))
            routeNotification(uuid, bytes);
    });
}

void BluetoothManager::routeNotification(const QUuid& characteristic, const QByteArray& value)
{
    // Routing is by characteristic identifier; any other identifier, the data characteristic's
    // included, is ignored.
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
