#pragma once

#include "BluezObjects.h"
#include "OrderedReports.h"

#include "link/Central.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>

#include <optional>

class QDBusMessage;

namespace zd {

// The central on BlueZ, the Linux Bluetooth stack, through its D-Bus API. Follows BlueZ and the
// first adapter as they come and go, scans through a discovery session, and talks GATT through
// the objects BlueZ publishes for a connected device. Every call is asynchronous; every report to
// the delegate happens in a later main-thread step, in the order BlueZ's messages arrived.
class BluezCentral final : public QObject, public Central {
    Q_OBJECT
public:
    // BlueZ lives on the system bus; DBUS_SYSTEM_BUS_ADDRESS points it elsewhere (as the tests do).
    explicit BluezCentral(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~BluezCentral() override;

    void setDelegate(CentralDelegate* delegate) override;
    AdapterState state() const override;
    BluetoothAvailability availability() const override;
    void scanForPeripherals() override;
    void stopScan() override;
    bool isScanning() const override { return m_scanRequested; }
    void connectPeripheral(const PeripheralId& peripheral) override;
    void cancelPeripheralConnection(const PeripheralId& peripheral) override;
    std::optional<QString> peripheralName(const PeripheralId& peripheral) const override;
    void discoverServices(const PeripheralId& peripheral, const QList<QUuid>& services) override;
    void discoverCharacteristics(const PeripheralId& peripheral, const GattService& service,
                                 const QList<QUuid>& characteristics) override;
    void setNotifyValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic, bool enabled) override;
    void writeValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                    const QByteArray& value) override;

private slots:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);
    void onDeviceDisconnected(const QDBusMessage& message);

private:
    // A connection the link asked for, from Connect until its end is reported.
    struct Link {
        enum class Phase { Connecting, Connected, Cancelling };
        QString devicePath;
        Phase phase = Phase::Connecting;
        std::optional<QList<QUuid>> servicesWanted; // a service discovery waits for ServicesResolved
        std::optional<QString> reason;              // why BlueZ says the link ended
        // Connected went false: the report of the end holds this place while BlueZ's reason may
        // still be on its way.
        std::optional<bluez::OrderedReports::Place> ending;
    };

    void load();
    void forgetBluez();
    void settleAdapter();
    void indexDevices();
    void indexDevice(const QString& path);
    // The delegate hears of every device the central stops knowing, whatever took it.
    void forgetDevice(const PeripheralId& peripheral);
    std::optional<PeripheralId> peripheralAt(const QString& devicePath) const;
    QString adapterAddress() const;

    void deviceChanged(const QString& path, const QVariantMap& changed);
    void adapterChanged(const QVariantMap& changed);
    void characteristicChanged(const QString& path, const QVariantMap& changed);
    void reportAdvertisement(const QString& devicePath);
    void connectedChanged(const PeripheralId& peripheral, bool connected);
    void reportServices(const PeripheralId& peripheral);
    void finishLink(const PeripheralId& peripheral);
    bool deviceConnected(const QString& devicePath) const;
    GattCharacteristic characteristicAt(const QString& path) const;
    QHash<PeripheralId, Link>::iterator linkHolding(const QString& path);

    QDBusPendingCall callBluez(const QString& path, const QString& interface, const QString& method,
                               const QVariantList& arguments = {});
    template <typename Handler>
    void whenAnswered(const QDBusPendingCall& call, Handler handler);
    template <typename Report>
    void report(Report report);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_bluezWatcher;
    bluez::BluezObjects m_objects;
    CentralDelegate* m_delegate = nullptr;
    bluez::OrderedReports m_reports;

    bool m_loaded = false; // whether BlueZ's presence (and tree) is known yet
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_adapterPath;
    bool m_bluezPresent = false; // BlueZ answered on the bus the last time we looked
    std::optional<AdapterState> m_reportedState;
    std::optional<BluetoothAvailability> m_reportedAvailability;

    bool m_scanRequested = false;
    bool m_discoveryHeld = false; // BlueZ granted our discovery session

    QHash<PeripheralId, QString> m_devicePaths; // the current adapter's devices
    QHash<QString, PeripheralId> m_peripherals; // and back
    QHash<PeripheralId, Link> m_links;
};

} // namespace zd
