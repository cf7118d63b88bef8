#pragma once

#include "BusObjectTree.h"
#include "ReceivedKeeper.h"
#include "SimConfig.h"

#include "link/Central.h"
#include "sim/SimPuck.h"

#include <QDBusMessage>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

namespace zd {
class Clock;
}

namespace zd::pucksim {

// One nearby device as BlueZ shows it: a Device1 object once it has been heard, and while it is
// connected, its GATT services and characteristics. A puck's GATT side is the simulated puck's
// firmware; this class only carries its writes, subscriptions and notifications over D-Bus.
class StandInDevice final : public QObject {
    Q_OBJECT
public:
    StandInDevice(BusObjectTree& tree, QString adapterPath, QString address, NearbyDevice nearby,
                  const SimConfig& config, Clock& clock, ReceivedKeeper& keeper, QObject* parent = nullptr);
    ~StandInDevice() override;

    const QString& path() const { return m_path; }
    bool published() const { return m_tree.exists(m_path); }
    bool connected() const { return m_connected; }
    int rssi() const { return m_nearby.advertising.rssi; }
    int rssiJitter() const { return m_nearby.advertising.rssiJitter; }

    // The adapter heard an advertisement: the object appears with the first one; later ones
    // change RSSI (by at least 8 dBm when `coarse`, as BlueZ reports without an RSSI filter).
    void heard(int rssi, bool coarse);
    // Discovery ended: BlueZ no longer knows how strong the signal is.
    void forgetRssi();
    // Adapter1.RemoveDevice: the object goes at once, with the link if there was one.
    void remove();
    // The adapter lost power: links end, attempts fail.
    void powerLost();

    // Calls at this device's object or below it.
    void connectCall(const QDBusMessage& call);
    void disconnectCall(const QDBusMessage& call);
    void startNotify(const QDBusMessage& call);
    void stopNotify(const QDBusMessage& call);
    void writeValue(const QDBusMessage& call);

private:
    struct Characteristic {
        GattCharacteristic gatt;
        QString servicePath;
    };

    void completeConnection();
    void publishGatt();
    void unpublishGatt();
    void endLink(const QString& reasonName, const QString& reasonText);
    void abortConnection(const QString& error);
    void setNotifying(const QDBusMessage& call, bool enabled);
    void deliverNotification(const QUuid& uuid, const QByteArray& value);
    const Characteristic* characteristicFor(const QDBusMessage& call);

    BusObjectTree& m_tree;
    QString m_adapterPath;
    QString m_address;
    QString m_path;
    NearbyDevice m_nearby;
    const SimConfig& m_config;
    Clock& m_clock;
    ReceivedKeeper& m_keeper;
    std::unique_ptr<sim::SimPuck> m_puck; // none for a device that is not a puck

    bool m_connected = false;
    std::optional<QDBusMessage> m_pendingConnect;
    QStringList m_gattPaths;                          // published, in the order they appeared
    QHash<QString, Characteristic> m_characteristics; // by object path
};

} // namespace zd::pucksim
