/*
 * Simulates a BLE central over a SimWorld. Requests from the link (connect, discover, subscribe,
 * write) are checked against the world's device state and the puck's faults. Each answer is queued
 * on the world's clock or through runLater, so the delegate hears it in a later step. deliver
 * drops a report if no delegate is set when it runs. deliverOnLink also drops it if the device has
 * disconnected or reconnected since the request. Puck notifications go through wirePuck to the
 * delegate, and drops a puck asks for go to the world.
 */
#include "SimCentral.h"

#include "SimWorld.h"

#include "core/Clock.h"
#include "core/MainThread.h"
#include "link/GattIds.h"

namespace zd::sim {

SimCentral::SimCentral(SimWorld& world) : m_world(world)
{
    // Only devices the world already holds are wired here; devices added later are wired only if
    // wirePuck is called for them.
    for (auto& device : m_world.m_devices)
        wirePuck(*device);
}

SimCentral::~SimCentral()
{
    // Nulls the world's central pointer so the world does not keep a pointer to this object after
    // it is destroyed.
    m_world.m_central = nullptr;
}

template <typename Report>
void SimCentral::deliver(double delay, Report report)
{
    // The delegate is read when the report runs, not when it is queued, so a delegate set or
    // cleared in between decides; with none set, the report is discarded.
    auto toDelegate = [this, report = std::move(report)]() mutable {
        if (m_delegate)
            report(*m_delegate);
    };
    // Zero or negative delays go through runLater; positive ones go on the world's clock.
    if (delay <= 0)
        runLater(this, std::move(toDelegate));
    else
        m_world.clock().after(delay, this, std::move(toDelegate));
}

template <typename Report>
void SimCentral::deliverOnLink(const PeripheralId& peripheral, double delay, Report report)
{
    // Takes a snapshot of the link count now. For example, an answer queued while linksMade is 3
    // is dropped if a reconnect raises it to 4 before the latency elapses. An unknown device
    // captures 0.
    const SimDevice* device = m_world.device(peripheral);
    const quint64 link = device ? device->linksMade : 0;
    deliver(delay, [this, peripheral, link, report = std::move(report)](CentralDelegate& d) mutable {
        const SimDevice* device = m_world.device(peripheral);
        if (device && device->connected && device->linksMade == link)
            report(d);
    });
}

void SimCentral::wirePuck(SimDevice& device)
{
    if (!device.puck)
        return;
    const PeripheralId id = device.id;
    SimPuck* puck = device.puck.get();
    // A drop the puck asks for either waits for the next write this central processes, or runs as
    // a zero-delay clock step.
    connect(puck, &SimPuck::linkDropRequested, this, [this, id, puck](const QString& reason) {
        // Back to back with the write's report, so that both wait for the link at once.
        if (puck->faults.dropRightBehindWriteReport) {
            // Only one pending drop is kept per peripheral; a second request before the next write
            // replaces the reason.
            m_dropsBehindWriteReport.insert(id, reason);
            return;
        }
        // After the write that triggered it has been handled, as a radio would lose the link.
        m_world.clock().after(0, this, [this, id, reason] { m_world.dropLink(id, reason); });
    });
    connect(puck, &SimPuck::notification, this, [this, id, puck](const QUuid& uuid, const QByteArray& value) {
        const QList<GattCharacteristic> listed = puck->characteristics();
        // The search runs from the back, so if two listed characteristics share a UUID, the last
        // one is reported. A notification on a UUID hidden by missingCharacteristics is dropped
        // silently.
        for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
            if (it->uuid == uuid) {
                // No latency and no link check apply here; the puck's notify already requires the
                // link to be up and the characteristic subscribed.
                deliver(0, [id, characteristic = *it, value](CentralDelegate& d) { d.valueUpdated(id, characteristic, value); });
                return;
            }
        }
    });
}

void SimCentral::setDelegate(CentralDelegate* delegate)
{
    m_delegate = delegate;
    // Setting a delegate queues a state report so the new delegate learns the adapter state;
    // clearing it queues nothing.
    if (m_delegate)
        reportState();
}

AdapterState SimCentral::state() const
{
    return m_world.visibleAdapterState();
}

BluetoothAvailability SimCentral::availability() const
{
    return m_world.availability();
}

void SimCentral::reportLost(const PeripheralId& peripheral)
{
    deliver(m_world.latency, [peripheral](CentralDelegate& d) { d.peripheralLost(peripheral); });
}

void SimCentral::reportState()
{
    // isScanning turns false once a state report finds the adapter not powered on.
    if (m_world.visibleAdapterState() != AdapterState::PoweredOn)
        m_scanning = false;
    deliver(m_world.latency, [](CentralDelegate& d) { d.centralStateChanged(); });
}

void SimCentral::scanForPeripherals()
{
    // A scan on an adapter that is not powered on is ignored silently, with no report.
    if (m_world.visibleAdapterState() != AdapterState::PoweredOn)
        return;
    m_scanning = true;
    // stopScan only clears the flag; it does not ask the world to stop advertising.
    m_world.startAdvertising();
}

void SimCentral::stopScan()
{
    m_scanning = false;
}

void SimCentral::reportAdvertisement(const Advertisement& advertisement)
{
    deliver(0, [advertisement](CentralDelegate& d) { d.advertisementSeen(advertisement); });
}

void SimCentral::connectPeripheral(const PeripheralId& peripheral)
{
    // Checks run in this order: adapter off, device forgotten, device unknown or already
    // connecting, already connected, then faults. An unknown id, or a second attempt while one is
    // pending, gets no answer at all.
    if (m_world.visibleAdapterState() != AdapterState::PoweredOn) {
        // As BlueZ does (it answers NotReady): no attempt starts, and the caller hears so.
        deliver(m_world.latency, [peripheral](CentralDelegate& d) {
            d.peripheralFailedToConnect(peripheral, QStringLiteral("Bluetooth is off"));
        });
        return;
    }
    SimDevice* device = m_world.device(peripheral);
    if (device && !device->known) {
        deliver(m_world.latency, [peripheral](CentralDelegate& d) {
            d.peripheralFailedToConnect(peripheral, QStringLiteral("The device is no longer known to BlueZ"));
        });
        return;
    }
    if (!device || device->connecting)
        return;
    if (device->connected) {
        // As BlueZ does (it answers AlreadyConnected): the link is there, so it is reported up,
        // unless it ends before the answer (a later link is reported by its own attempt).
        deliverOnLink(peripheral, m_world.latency, [peripheral](CentralDelegate& d) { d.peripheralConnected(peripheral); });
        return;
    }
    // The flag is set before the ignore check, so with ignoreConnection the device stays
    // connecting and later attempts return at the check above until something clears the flag.
    device->connecting = true;
    const double latency = m_world.latency;
    if (device->puck && device->puck->faults.ignoreConnection)
        return;
    if (device->puck && device->puck->faults.refuseConnection) {
        device->connecting = false;
        deliver(latency, [peripheral, reason = *device->puck->faults.refuseConnection](CentralDelegate& d) {
            d.peripheralFailedToConnect(peripheral, reason);
        });
        return;
    }
    // The attempt completes after the latency only if connecting is still set; if it was cleared
    // in between, the attempt is abandoned silently.
    m_world.clock().after(latency, this, [this, peripheral] {
        SimDevice* device = m_world.device(peripheral);
        if (!device || !device->connecting)
            return; // cancelled or dropped meanwhile
        device->connecting = false;
        device->connected = true;
        // Each completed connection raises linksMade, the generation that deliverOnLink and
        // writeValue compare against.
        ++device->linksMade;
        if (device->puck)
            device->puck->linkUp();
        deliver(0, [peripheral](CentralDelegate& d) { d.peripheralConnected(peripheral); });
    });
}

void SimCentral::cancelPeripheralConnection(const PeripheralId& peripheral)
{
    // Cancelling is a drop after the world's latency, whether the device is still connecting or
    // already connected.
    m_world.clock().after(m_world.latency, this, [this, peripheral] { m_world.dropLink(peripheral); });
}

void SimCentral::reportDisconnected(const PeripheralId& peripheral, std::optional<QString> reason)
{
    deliver(0, [peripheral, reason](CentralDelegate& d) { d.peripheralDisconnected(peripheral, reason); });
}

std::optional<QString> SimCentral::peripheralName(const PeripheralId& peripheral) const
{
    const SimDevice* device = m_world.device(peripheral);
    return device ? device->advertising.peripheralName : std::nullopt;
}

void SimCentral::discoverServices(const PeripheralId& peripheral, const QList<QUuid>& services)
{
    SimDevice* device = m_world.device(peripheral);
    // Discovery on an unknown or unconnected device gets no answer.
    if (!device || !device->connected)
        return;
    const SimPuck* puck = device->puck.get();
    if (puck && puck->faults.serviceDiscoveryError) {
        deliverOnLink(peripheral, m_world.latency, [peripheral, error = *puck->faults.serviceDiscoveryError](CentralDelegate& d) {
            d.servicesDiscovered(peripheral, {}, error);
        });
        return;
    }
    // Every device offers a generic service; a puck offers its own as well, unless told to hide it.
    static const QUuid batteryService{"0000180F-0000-1000-8000-00805F9B34FB"};
    QList<GattService> offered{{batteryService, QStringLiteral("service0")}};
    if (puck && !puck->faults.hideService)
        offered.append({ZUVE_SERVICE_UUID, QStringLiteral("service1")});
    QList<GattService> found;
    // An empty filter asks for every service; otherwise only listed UUIDs remain. For example,
    // filtering for the puck service alone with hideService set gives an empty list and no error.
    for (const GattService& service : offered)
        if (services.isEmpty() || services.contains(service.uuid))
            found.append(service);
    deliverOnLink(peripheral, m_world.latency,
                  [peripheral, found](CentralDelegate& d) { d.servicesDiscovered(peripheral, found, std::nullopt); });
}

void SimCentral::discoverCharacteristics(const PeripheralId& peripheral, const GattService& service,
                                         const QList<QUuid>& characteristics)
{
    SimDevice* device = m_world.device(peripheral);
    // Only the puck's own service has characteristics here; asking about another service, or on a
    // device without a puck, gets no answer.
    if (!device || !device->connected || !device->puck || service.uuid != ZUVE_SERVICE_UUID)
        return;
    const SimPuck& puck = *device->puck;
    if (puck.faults.characteristicDiscoveryError) {
        deliverOnLink(peripheral, m_world.latency, [peripheral, service, error = *puck.faults.characteristicDiscoveryError](CentralDelegate& d) {
            d.characteristicsDiscovered(peripheral, service, {}, error);
        });
        return;
    }
    QList<GattCharacteristic> found;
    for (const GattCharacteristic& c : puck.characteristics())
        if (characteristics.isEmpty() || characteristics.contains(c.uuid))
            found.append(c);
    deliverOnLink(peripheral, m_world.latency, [peripheral, service, found](CentralDelegate& d) {
        d.characteristicsDiscovered(peripheral, service, found, std::nullopt);
    });
}

void SimCentral::setNotifyValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic, bool enabled)
{
    SimDevice* device = m_world.device(peripheral);
    if (!device || !device->connected || !device->puck)
        return;
    // The properties come from the caller's copy of the characteristic. So a control
    // characteristic discovered without Notify (ctrlWithoutNotify) is never subscribed, and
    // enabling or disabling it changes nothing.
    if (characteristic.properties & (CharacteristicProperty::Notify | CharacteristicProperty::Indicate))
        device->puck->setSubscribed(characteristic.uuid, enabled);
}

void SimCentral::writeValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                            const QByteArray& value)
{
    // Writes are recorded before any check, so writes to unknown or disconnected peripherals still
    // appear in writes().
    if (recordWrites)
        m_writes.append({peripheral, characteristic.uuid, value});
    SimDevice* device = m_world.device(peripheral);
    if (!device || !device->connected || !device->puck)
        return; // a write to a peripheral that is not connected goes nowhere and is never reported
    SimPuck& puck = *device->puck;
    const quint64 link = device->linksMade;
    // The write reaches the puck after the latency, and only on the link it was sent on; a write
    // queued before a reconnect is dropped without a report.
    m_world.clock().after(m_world.latency, this, [this, peripheral, characteristic, value, &puck, link] {
        SimDevice* device = m_world.device(peripheral);
        if (!device || !device->connected || device->linksMade != link)
            return; // the link the write went out on is gone
        // The puck decides the error; reportsWritesTo can suppress the report entirely, for data
        // writes under neverReportWrites.
        const std::optional<QString> error = puck.receiveWrite(characteristic.uuid, value);
        if (puck.reportsWritesTo(characteristic.uuid))
            deliver(0, [peripheral, characteristic, error](CentralDelegate& d) { d.writeCompleted(peripheral, characteristic, error); });
        // A pending drop queued during receiveWrite runs right after the write report is queued,
        // so both wait in order. Any processed write to this peripheral triggers it, not only the
        // write that asked for it.
        if (const auto drop = m_dropsBehindWriteReport.constFind(peripheral); drop != m_dropsBehindWriteReport.cend()) {
            const QString reason = *drop;
            m_dropsBehindWriteReport.erase(drop);
            m_world.dropLink(peripheral, reason);
        }
    });
}

} // namespace zd::sim
