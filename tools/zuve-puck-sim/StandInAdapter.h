#pragma once

#include "BusObjectTree.h"
#include "SimConfig.h"
#include "StandInDevice.h"

#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QRandomGenerator>

#include <memory>
#include <optional>
#include <vector>

namespace zd {
class Clock;
}

namespace zd::pucksim {

// hci0 as BlueZ shows it: Adapter1 with its power and discovery sessions (one per client, each
// with its own filter), and the devices in range, which appear and report their signal strength
// while anyone discovers. Routes the calls made on device and GATT objects to their device.
class StandInAdapter final : public QObject {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("/org/bluez/hci0");
    // The stand-in's own controls for what BlueZ has no call for: the adapter being unplugged
    // and plugged in again, as a USB dongle is.
    static inline const QString CONTROL_PATH = QStringLiteral("/org/ziredozever/puck_sim");
    static inline const QString CONTROL_INTERFACE = QStringLiteral("org.ziredozever.PuckSim1");
    static inline const QString ADDRESS = QStringLiteral("00:1A:7D:DA:71:13");
    // The address of the `index`-th device of the command line, counting from 1.
    static QString deviceAddress(qsizetype index);

    StandInAdapter(BusObjectTree& tree, const SimConfig& config, Clock& clock, QObject* parent = nullptr);
    ~StandInAdapter() override;

    void publish();

private:
    struct Client {
        std::optional<int> rssiThreshold; // report only devices heard above it
        bool filtered = false;            // an RSSI or Pathloss filter lifts the 8 dBm change threshold
        bool discovering = false;
    };

    void setDiscoveryFilter(const QDBusMessage& call);
    void startDiscovery(const QDBusMessage& call);
    void stopDiscovery(const QDBusMessage& call);
    void removeDevice(const QDBusMessage& call);
    void setPowered(bool powered);
    void unplug();
    void clientLeft(const QString& client);
    bool discovering() const;
    void discoveryMayHaveEnded();
    void advertiseRound(quint64 generation);
    template <void (StandInDevice::*Method)(const QDBusMessage&)>
    void routeToDevice(const QString& interface, const QString& method);

    BusObjectTree& m_tree;
    const SimConfig& m_config;
    Clock& m_clock;
    ReceivedKeeper m_keeper;
    QDBusServiceWatcher m_clientWatcher;
    QHash<QString, Client> m_clients; // by unique bus name
    std::vector<std::unique_ptr<StandInDevice>> m_devices;
    quint64 m_generation = 0; // ends the round chain of an earlier discovery
    QRandomGenerator m_random{20261212};
};

} // namespace zd::pucksim
