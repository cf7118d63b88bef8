#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace zd {

// The Bluetooth LE central role as the link needs it. BluetoothManager talks to pucks only
// through this interface: SimCentral serves it in-process for tests, BluezCentral on the system's
// BlueZ. The shapes follow what the link relies on, not any one stack.

// A peripheral is addressed by the stable identifier the central gives it.
using PeripheralId = QUuid;

// The adapter's state, numbered as the link reports it in its log.
enum class AdapterState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

// Whether Bluetooth can be used at all, and if not, why, in more detail than AdapterState: a user
// fixes "BlueZ is not running" and "no adapter" in different places.
enum class BluetoothAvailability {
    Checking,     // the stack has not answered yet
    StackMissing, // nothing serves Bluetooth (BlueZ is not running)
    NoAdapter,    // the stack runs but has no adapter
    PoweredOff,
    Unauthorized,
    Ready,        // powered on
};

// Characteristic property bits, numbered as the Bluetooth core standard numbers them.
namespace CharacteristicProperty {
inline constexpr quint32 Broadcast = 0x01;
inline constexpr quint32 Read = 0x02;
inline constexpr quint32 WriteWithoutResponse = 0x04;
inline constexpr quint32 Write = 0x08;
inline constexpr quint32 Notify = 0x10;
inline constexpr quint32 Indicate = 0x20;
inline constexpr quint32 AuthenticatedSignedWrites = 0x40;
inline constexpr quint32 ExtendedProperties = 0x80;
} // namespace CharacteristicProperty

// `handle` is the central's own name for the attribute; the link only hands it back.
struct GattService {
    QUuid uuid;
    QString handle;
    friend bool operator==(const GattService&, const GattService&) = default;
};

struct GattCharacteristic {
    QUuid uuid;
    quint32 properties = 0;
    QString handle;
    friend bool operator==(const GattCharacteristic&, const GattCharacteristic&) = default;
};

struct Advertisement {
    PeripheralId peripheral;
    std::optional<QString> peripheralName; // the name the central knows the peripheral by
    std::optional<QString> localName;      // the name carried in this advertisement
    QList<QUuid> serviceUuids;
    QList<QUuid> overflowServiceUuids;
    QList<QUuid> solicitedServiceUuids;
    int rssi = 0;
};

// What the central reports. Every call happens on the main thread, in a step of its own: never
// from inside a call the delegate made to the central. Errors are their descriptions.
class CentralDelegate {
public:
    virtual ~CentralDelegate() = default;
    virtual void centralStateChanged() = 0;
    virtual void advertisementSeen(const Advertisement& advertisement) = 0;
    virtual void peripheralConnected(const PeripheralId& peripheral) = 0;
    virtual void peripheralFailedToConnect(const PeripheralId& peripheral, const std::optional<QString>& error) = 0;
    virtual void peripheralDisconnected(const PeripheralId& peripheral, const std::optional<QString>& error) = 0;
    virtual void servicesDiscovered(const PeripheralId& peripheral, const QList<GattService>& services,
                                    const std::optional<QString>& error) = 0;
    virtual void characteristicsDiscovered(const PeripheralId& peripheral, const GattService& service,
                                           const QList<GattCharacteristic>& characteristics,
                                           const std::optional<QString>& error) = 0;
    // `value` is absent when the characteristic carries no value at all.
    virtual void valueUpdated(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                              const std::optional<QByteArray>& value) = 0;
    virtual void writeCompleted(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                                const std::optional<QString>& error) = 0;
    virtual void readyToSendWithoutResponse(const PeripheralId& peripheral) = 0;
    // The central no longer knows the peripheral: the stack forgot it, its adapter went, or the
    // stack itself went away. Any link to it has been reported ended before this.
    virtual void peripheralLost(const PeripheralId& peripheral) = 0;
};

class Central {
public:
    virtual ~Central() = default;

    // Installs the one delegate. The central reports its adapter state to it shortly afterwards.
    virtual void setDelegate(CentralDelegate* delegate) = 0;

    virtual AdapterState state() const = 0;
    // A change of it is reported as centralStateChanged too.
    virtual BluetoothAvailability availability() const { return availabilityFor(state()); }
    static BluetoothAvailability availabilityFor(AdapterState state)
    {
        switch (state) {
        case AdapterState::Unknown:
        case AdapterState::Resetting: return BluetoothAvailability::Checking;
        case AdapterState::Unsupported: return BluetoothAvailability::NoAdapter;
        case AdapterState::Unauthorized: return BluetoothAvailability::Unauthorized;
        case AdapterState::PoweredOff: return BluetoothAvailability::PoweredOff;
        case AdapterState::PoweredOn: return BluetoothAvailability::Ready;
        }
        return BluetoothAvailability::Checking;
    }

    // Scans with no service filter, reporting every advertisement of every device, repeatedly.
    virtual void scanForPeripherals() = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;

    virtual void connectPeripheral(const PeripheralId& peripheral) = 0;
    virtual void cancelPeripheralConnection(const PeripheralId& peripheral) = 0;
    // The name the central currently knows the peripheral by, if any.
    virtual std::optional<QString> peripheralName(const PeripheralId& peripheral) const = 0;

    virtual void discoverServices(const PeripheralId& peripheral, const QList<QUuid>& services) = 0;
    virtual void discoverCharacteristics(const PeripheralId& peripheral, const GattService& service,
                                         const QList<QUuid>& characteristics) = 0;
    virtual void setNotifyValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                                bool enabled) = 0;
    // Always a write with response: its outcome arrives as writeCompleted.
    virtual void writeValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                            const QByteArray& value) = 0;
};

} // namespace zd
