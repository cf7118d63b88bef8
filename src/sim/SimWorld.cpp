/*
 * Simulates the Bluetooth surroundings of one central: the adapter's state, whether the stack and
 * adapter are present, and the devices in range, each optionally carrying a SimPuck. Every change
 * is applied here first and then reported to the single SimCentral created by makeCentral, which
 * the world holds as a raw pointer. While that central scans, rounds chained on the Clock report
 * one advertisement per known, unconnected device. A generation counter lets a restarted chain
 * leave the older one's pending rounds to die out harmlessly.
 */
#include "SimWorld.h"

#include "SimCentral.h"

#include "core/Clock.h"
#include "link/GattIds.h"

namespace zd::sim {

SimWorld::SimWorld(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

SimWorld::~SimWorld()
{
    // The world keeps only a raw pointer to its central, so it asserts that none is still attached
    // when it is destroyed.
    Q_ASSERT_X(!m_central, "SimWorld", "the central must go before the world it looks at");
}

SimDevice& SimWorld::addPuck(const QString& name, int rssi)
{
    SimAdvertising advertising;
    advertising.localName = name;
    advertising.peripheralName = name;
    advertising.serviceUuids = {ZUVE_SERVICE_UUID};
    advertising.rssi = rssi;
    return addDevice(std::move(advertising), true);
}

SimDevice& SimWorld::addDevice(SimAdvertising advertising, bool isPuck)
{
    auto device = std::make_unique<SimDevice>();
    // Stable from run to run, so that logs and pictures of a scripted scene do not change.
    static const QUuid simulatedDevices{"5A1D0C3E-9B7F-4E21-8D5C-2F60A9B4C7E1"};
    // Version 5 UUIDs are name-based: the first device added is always "device-1" under the fixed
    // namespace, the second "device-2", and so on, so ids depend only on the order devices are
    // added.
    device->id = QUuid::createUuidV5(simulatedDevices, QStringLiteral("device-%1").arg(m_devices.size() + 1));
    device->advertising = std::move(advertising);
    if (isPuck)
        device->puck = std::make_unique<SimPuck>(m_clock);
    m_devices.push_back(std::move(device));
    // Devices are held through unique_ptr, so this reference stays valid when later additions grow
    // the vector.
    SimDevice& added = *m_devices.back();
    // A device added after the central exists is wired to it at once; every added device is
    // passed, puck or not.
    if (m_central)
        m_central->wirePuck(added);
    return added;
}

SimDevice* SimWorld::device(const PeripheralId& id)
{
    for (auto& device : m_devices)
        if (device->id == id)
            return device.get();
    // A linear search; an unknown id gives nullptr rather than an assertion.
    return nullptr;
}

SimPuck& SimWorld::puck(const PeripheralId& id)
{
    SimDevice* found = device(id);
    // Precondition: the id names a device added as a puck. This is only asserted, and the
    // dereference below follows either way.
    Q_ASSERT(found && found->puck);
    return *found->puck;
}

void SimWorld::setAdapterState(AdapterState state)
{
    m_adapterState = state;
    // Any state but PoweredOn ends every open or pending link with this reason. Devices stay
    // known, and the state is stored first so that reportState sees the new one.
    if (state != AdapterState::PoweredOn) {
        for (auto& device : m_devices)
            if (device->connected || device->connecting)
                dropLink(device->id, QStringLiteral("Bluetooth was turned off"));
    }
    if (m_central)
        m_central->reportState();
}

void SimWorld::setStackRunning(bool running)
{
    setPresence(m_stackRunning, running, QStringLiteral("BlueZ stopped"));
}

void SimWorld::setAdapterPresent(bool present)
{
    setPresence(m_adapterPresent, present, QStringLiteral("The adapter was removed"));
}

void SimWorld::setPresence(bool& presence, bool present, const QString& goneReason)
{
    // An unchanged value returns before anything is reported, so repeating a call sends nothing
    // twice.
    if (present == presence)
        return;
    presence = present;
    if (!present)
        loseEverything(goneReason);
    else
        for (auto& device : m_devices)
            device->known = true;
    if (m_central)
        m_central->reportState();
}

void SimWorld::loseEverything(const QString& reason)
{
    for (auto& device : m_devices) {
        dropLink(device->id, reason);
        // std::exchange clears the flag and yields its old value, so reportLost goes out only for
        // devices that were still known.
        if (std::exchange(device->known, false) && m_central)
            m_central->reportLost(device->id);
    }
}

void SimWorld::setDeviceKnown(const PeripheralId& id, bool known)
{
    SimDevice* changed = device(id);
    if (!changed || changed->known == known)
        return;
    // The link is dropped first, so the central hears the disconnection before it hears that the
    // device is lost.
    if (!known)
        dropLink(id, QStringLiteral("The device was removed"));
    changed->known = known;
    if (!known && m_central)
        m_central->reportLost(id);
}

AdapterState SimWorld::visibleAdapterState() const
{
    // A missing stack or adapter shows as Unsupported while the stored state is kept, so it shows
    // again once both are back.
    return m_stackRunning && m_adapterPresent ? m_adapterState : AdapterState::Unsupported;
}

BluetoothAvailability SimWorld::availability() const
{
    if (!m_stackRunning)
        return BluetoothAvailability::StackMissing;
    return Central::availabilityFor(visibleAdapterState());
}

void SimWorld::dropLink(const PeripheralId& id, std::optional<QString> reason)
{
    SimDevice* dropped = device(id);
    // A device that is neither connected nor connecting is skipped, so a second drop reports
    // nothing.
    if (!dropped || !(dropped->connected || dropped->connecting))
        return;
    dropped->connected = false;
    dropped->connecting = false;
    if (dropped->puck)
        dropped->puck->linkDown();
    if (m_central)
        m_central->reportDisconnected(id, std::move(reason));
}

std::unique_ptr<SimCentral> SimWorld::makeCentral()
{
    Q_ASSERT_X(!m_central, "SimWorld", "one central per world");
    auto central = std::make_unique<SimCentral>(*this);
    // The caller owns the central; the world keeps only this raw pointer to it.
    m_central = central.get();
    return central;
}

void SimWorld::startAdvertising()
{
    // Bumping the generation strands any rounds still queued from an earlier start. The first
    // round comes after half an interval, 0.125 s with the default 0.25 s.
    const quint64 generation = ++m_advertisingGeneration;
    m_clock.after(advertisingInterval / 2, this, [this, generation] { advertiseRound(generation); });
}

void SimWorld::advertiseRound(quint64 generation)
{
    // A scan that was stopped (or restarted) ends this chain of rounds.
    if (generation != m_advertisingGeneration || !m_central || !m_central->isScanning())
        return;
    for (auto& device : m_devices) {
        // A device that is only connecting still advertises.
        if (device->connected || !device->known)
            continue; // a connected peripheral stops advertising
        m_central->reportAdvertisement({device->id, device->advertising.peripheralName, device->advertising.localName,
                                        device->advertising.serviceUuids, device->advertising.overflowServiceUuids,
                                        device->advertising.solicitedServiceUuids, nextRssi(device->advertising)});
    }
    // The same generation is carried on, so this chain runs until a restart or the end of the
    // scan.
    m_clock.after(advertisingInterval, this, [this, generation] { advertiseRound(generation); });
}

int SimWorld::nextRssi(const SimAdvertising& advertising)
{
    if (advertising.rssiJitter <= 0)
        return advertising.rssi;
    // bounded(lo, hi) excludes hi, hence the +1: rssi -60 with jitter 3 gives values from -63 to
    // -57 inclusive. A jitter of zero or less gives the fixed rssi.
    return advertising.rssi + m_random.bounded(-advertising.rssiJitter, advertising.rssiJitter + 1);
}

} // namespace zd::sim
