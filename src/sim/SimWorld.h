#pragma once

#include "SimPuck.h"

#include "link/Central.h"

#include <QObject>
#include <QRandomGenerator>

#include <memory>
#include <optional>
#include <vector>

namespace zd {
class Clock;
}

namespace zd::sim {

class SimCentral;

// How a nearby device advertises itself.
struct SimAdvertising {
    std::optional<QString> localName;      // carried in the advertisement
    std::optional<QString> peripheralName; // the name the central knows it by (GAP name)
    QList<QUuid> serviceUuids;
    QList<QUuid> overflowServiceUuids;
    QList<QUuid> solicitedServiceUuids;
    int rssi = -60;
    int rssiJitter = 3; // each advertisement varies by up to this many dBm either way
};

// One device within radio range: a puck (with its firmware) or some other advertiser.
struct SimDevice {
    PeripheralId id;
    SimAdvertising advertising;
    std::unique_ptr<SimPuck> puck; // none for a device that is not a puck
    bool connected = false;
    bool connecting = false;
    bool known = true; // false while the stack has forgotten it (it neither advertises nor connects)
    quint64 linksMade = 0; // tells one link from the next, for answers that belong to one of them
};

// The radio neighbourhood of the simulated central: the adapter's state and the devices in range,
// advertising on the clock while the central scans. Tests own it and script it; the central that
// BluetoothManager owns is a view onto it.
class SimWorld : public QObject {
    Q_OBJECT
public:
    explicit SimWorld(Clock& clock, QObject* parent = nullptr);
    ~SimWorld() override;

    // Seconds between two advertisements of one device, and the radio's reply latency.
    double advertisingInterval = 0.25;
    double latency = 0.01;

    // A puck that advertises its name and its service; change how it advertises, or its faults, as needed.
    SimDevice& addPuck(const QString& name, int rssi);
    SimDevice& addDevice(SimAdvertising advertising, bool isPuck);
    SimDevice* device(const PeripheralId& id);
    SimPuck& puck(const PeripheralId& id);

    AdapterState adapterState() const { return m_adapterState; }
    void setAdapterState(AdapterState state);

    // The Bluetooth stack stopping and starting again (BlueZ leaving the bus), the adapter being
    // unplugged and plugged in, and the stack forgetting one device: each ends the links it
    // takes with it and tells the central which devices it no longer knows.
    bool stackRunning() const { return m_stackRunning; }
    void setStackRunning(bool running);
    bool adapterPresent() const { return m_adapterPresent; }
    void setAdapterPresent(bool present);
    void setDeviceKnown(const PeripheralId& id, bool known);
    // What the central sees of all that.
    AdapterState visibleAdapterState() const;
    BluetoothAvailability availability() const;

    // The puck ends the link on its own, with this description (none for a clean drop).
    void dropLink(const PeripheralId& id, std::optional<QString> reason = std::nullopt);

    // The central the link talks to. There is one per world.
    std::unique_ptr<SimCentral> makeCentral();

    Clock& clock() const { return m_clock; }

private:
    friend class SimCentral;

    void startAdvertising();
    // The stack or its adapter went: every link ends and every device is forgotten.
    void loseEverything(const QString& reason);
    // The stack or the adapter coming or going: what goes takes every link and device with it.
    void setPresence(bool& presence, bool present, const QString& goneReason);
    void advertiseRound(quint64 generation);
    int nextRssi(const SimAdvertising& advertising);

    Clock& m_clock;
    AdapterState m_adapterState = AdapterState::PoweredOn;
    bool m_stackRunning = true;
    bool m_adapterPresent = true;
    std::vector<std::unique_ptr<SimDevice>> m_devices;
    QRandomGenerator m_random{20261212};
    SimCentral* m_central = nullptr;
    quint64 m_advertisingGeneration = 0;
};

} // namespace zd::sim
