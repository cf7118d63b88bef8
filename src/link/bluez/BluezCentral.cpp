#include "BluezCentral.h"

#include "BluezRecords.h"

#include "core/MainThread.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace zd {

using namespace bluez;

namespace {
Q_LOGGING_CATEGORY(lcBluez, "zd.bluez")

const QString INTERFACES_ADDED = QStringLiteral("InterfacesAdded");
const QString INTERFACES_REMOVED = QStringLiteral("InterfacesRemoved");
const QString PROPERTIES_CHANGED = QStringLiteral("PropertiesChanged");
const QString DISCONNECTED = QStringLiteral("Disconnected");

// The lowest threshold BlueZ accepts. Any RSSI filter at all switches off the 8 dBm change
// threshold BlueZ otherwise imposes on signal-strength updates, and this one filters nothing.
constexpr qint16 RSSI_FLOOR = -127;

// A failed call as the link reports it: the short reason. The whole error, with D-Bus's own name
// and text, goes to the diagnostic log (standard error, category zd.bluez); standard output is
// the link's event log, which shows the reason.
QString reasonFor(const QString& call, const QString& path, const QDBusError& error)
{
    qCWarning(lcBluez).noquote() << call << path << "failed:" << failureDetail(error);
    return failureReason(error);
}
} // namespace

BluezCentral::BluezCentral(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_bluezWatcher(SERVICE, m_bus, QDBusServiceWatcher::WatchForOwnerChange),
      m_reports([this](OrderedReports::Report report) {
          runLater(this, [this, report = std::move(report)] {
              if (m_delegate)
                  report(*m_delegate);
          });
      })
{
    registerDBusTypes();
    m_bus.connect(SERVICE, ROOT_PATH, OBJECT_MANAGER_INTERFACE, INTERFACES_ADDED, this,
                  SLOT(onInterfacesAdded(QDBusMessage)));
    m_bus.connect(SERVICE, ROOT_PATH, OBJECT_MANAGER_INTERFACE, INTERFACES_REMOVED, this,
                  SLOT(onInterfacesRemoved(QDBusMessage)));
    m_bus.connect(SERVICE, QString(), PROPERTIES_INTERFACE, PROPERTIES_CHANGED, this,
                  SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.connect(SERVICE, QString(), DEVICE_INTERFACE, DISCONNECTED, this, SLOT(onDeviceDisconnected(QDBusMessage)));
    // A new owner of org.bluez (BlueZ restarted, or replaced at once) has a tree of its own.
    connect(&m_bluezWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                if (!oldOwner.isEmpty())
                    forgetBluez();
                if (!newOwner.isEmpty())
                    load();
            });
    load();
}

BluezCentral::~BluezCentral()
{
    // Leave the radio as we found it: no discovery session and no link of ours left behind.
    if (m_scanRequested && m_adapterPath)
        callBluez(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("StopDiscovery"));
    for (const Link& link : std::as_const(m_links))
        callBluez(link.devicePath, DEVICE_INTERFACE, QStringLiteral("Disconnect"));
}

template <typename Report>
void BluezCentral::report(Report report)
{
    m_reports.add(std::move(report));
}

template <typename Handler>
void BluezCentral::whenAnswered(const QDBusPendingCall& call, Handler handler)
{
    // Parented to the central: a reply that arrives after it is gone finds nobody to call.
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, handler = std::move(handler)](QDBusPendingCallWatcher* answered) mutable {
                // Gone in the central's next step rather than through deleteLater: a reply to a
                // chunk then wakes the event loop once (for the report), not twice.
                runLater(this, [answered] { delete answered; });
                handler(static_cast<const QDBusPendingCall&>(*answered));
            });
}

QDBusPendingCall BluezCentral::callBluez(const QString& path, const QString& interface, const QString& method,
                                         const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(SERVICE, path, interface, method);
    message.setArguments(arguments);
    return m_bus.asyncCall(message);
}

void BluezCentral::setDelegate(CentralDelegate* delegate)
{
    m_delegate = delegate;
    if (m_delegate && m_loaded)
        report([](CentralDelegate& d) { d.centralStateChanged(); });
}

// Following BlueZ and its adapter.

void BluezCentral::load()
{
    const quint64 generation = ++m_loadGeneration;
    whenAnswered(callBluez(ROOT_PATH, OBJECT_MANAGER_INTERFACE, QStringLiteral("GetManagedObjects")),
                 [this, generation](const QDBusPendingCall& call) {
                     if (generation != m_loadGeneration)
                         return; // BlueZ came or went meanwhile; a newer load tells the truth
                     const QDBusPendingReply<ManagedObjects> reply = call;
                     if (reply.isError()) {
                         qCDebug(lcBluez) << "BlueZ not reachable:" << reply.error().message();
                         forgetBluez();
                         return;
                     }
                     m_loaded = true;
                     m_bluezPresent = true;
                     m_objects.reset(reply.value());
                     m_adapterPath.reset();
                     settleAdapter();
                 });
}

void BluezCentral::forgetBluez()
{
    ++m_loadGeneration;
    m_loaded = true;
    m_bluezPresent = false;
    // BlueZ sends no goodbyes when it stops: every link of ours ended with it.
    const QList<PeripheralId> linked = m_links.keys();
    for (const PeripheralId& peripheral : linked)
        finishLink(peripheral);
    m_objects.clear();
    settleAdapter();
}

void BluezCentral::settleAdapter()
{
    const std::optional<QString> adapter = m_objects.first(ADAPTER_INTERFACE);
    if (adapter != m_adapterPath) {
        m_adapterPath = adapter;
        indexDevices();
    }
    const AdapterState now = state();
    if (now != AdapterState::PoweredOn) {
        // BlueZ drops discovery sessions with the power; a new scan starts when it is back.
        m_scanRequested = false;
        m_discoveryHeld = false;
    }
    const BluetoothAvailability availableNow = availability();
    if (now != m_reportedState || availableNow != m_reportedAvailability) {
        m_reportedState = now;
        m_reportedAvailability = availableNow;
        report([](CentralDelegate& d) { d.centralStateChanged(); });
    }
}

BluetoothAvailability BluezCentral::availability() const
{
    if (!m_loaded)
        return BluetoothAvailability::Checking;
    if (!m_bluezPresent)
        return BluetoothAvailability::StackMissing;
    return availabilityFor(state());
}

AdapterState BluezCentral::state() const
{
    if (!m_loaded)
        return AdapterState::Unknown;
    if (!m_adapterPath)
        return AdapterState::Unsupported;
    return m_objects.property(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("Powered")).toBool()
               ? AdapterState::PoweredOn
               : AdapterState::PoweredOff;
}

QString BluezCentral::adapterAddress() const
{
    return m_adapterPath ? m_objects.property(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("Address")).toString()
                         : QString();
}

void BluezCentral::indexDevices()
{
    // Devices of an adapter that went (or of a BlueZ that went) are no longer anyone's.
    const QList<PeripheralId> known = m_devicePaths.keys();
    for (const PeripheralId& peripheral : known)
        forgetDevice(peripheral);
    if (!m_adapterPath)
        return;
    for (const QString& path : m_objects.below(*m_adapterPath, DEVICE_INTERFACE))
        indexDevice(path);
}

void BluezCentral::indexDevice(const QString& path)
{
    if (!m_adapterPath || !path.startsWith(*m_adapterPath + QLatin1Char('/')))
        return;
    const QString address = m_objects.property(path, DEVICE_INTERFACE, QStringLiteral("Address")).toString();
    const PeripheralId peripheral = peripheralIdFor(adapterAddress(), address);
    m_devicePaths.insert(peripheral, path);
    m_peripherals.insert(path, peripheral);
}

void BluezCentral::forgetDevice(const PeripheralId& peripheral)
{
    const auto path = m_devicePaths.constFind(peripheral);
    if (path == m_devicePaths.cend())
        return;
    finishLink(peripheral);
    m_peripherals.remove(*path);
    m_devicePaths.erase(path);
    report([peripheral](CentralDelegate& d) { d.peripheralLost(peripheral); });
}

std::optional<PeripheralId> BluezCentral::peripheralAt(const QString& devicePath) const
{
    const auto found = m_peripherals.constFind(devicePath);
    if (found == m_peripherals.cend())
        return std::nullopt;
    return *found;
}

// BlueZ's signals.

void BluezCentral::onInterfacesAdded(const QDBusMessage& message)
{
    const QString path = qdbus_cast<QDBusObjectPath>(message.arguments().value(0)).path();
    const InterfaceMap interfaces = qdbus_cast<InterfaceMap>(message.arguments().value(1));
    if (!m_loaded || path.isEmpty())
        return; // the load in flight brings it
    m_objects.addInterfaces(path, interfaces);
    if (interfaces.contains(ADAPTER_INTERFACE))
        settleAdapter();
    if (interfaces.contains(DEVICE_INTERFACE)) {
        indexDevice(path);
        reportAdvertisement(path);
    }
}

void BluezCentral::onInterfacesRemoved(const QDBusMessage& message)
{
    const QString path = qdbus_cast<QDBusObjectPath>(message.arguments().value(0)).path();
    const QStringList interfaces = qdbus_cast<QStringList>(message.arguments().value(1));
    if (!m_loaded)
        return;
    if (interfaces.contains(DEVICE_INTERFACE)) {
        // A device BlueZ forgets (its temporary timeout, RemoveDevice, the adapter going)
        // takes its link with it, whether or not Connected said so first.
        if (const std::optional<PeripheralId> peripheral = peripheralAt(path))
            forgetDevice(*peripheral);
    }
    m_objects.removeInterfaces(path, interfaces);
    if (interfaces.contains(ADAPTER_INTERFACE))
        settleAdapter();
}

void BluezCentral::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    const QString interface = arguments.value(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.value(1));
    const QStringList invalidated = qdbus_cast<QStringList>(arguments.value(2));
    const QString path = message.path();
    if (!m_loaded || !m_objects.has(path, interface))
        return;
    m_objects.changeProperties(path, interface, changed, invalidated);
    if (interface == ADAPTER_INTERFACE && path == m_adapterPath)
        adapterChanged(changed);
    else if (interface == DEVICE_INTERFACE)
        deviceChanged(path, changed);
    else if (interface == GATT_CHARACTERISTIC_INTERFACE)
        characteristicChanged(path, changed);
}

void BluezCentral::onDeviceDisconnected(const QDBusMessage& message)
{
    const std::optional<PeripheralId> peripheral = peripheralAt(message.path());
    if (!peripheral || !m_links.contains(*peripheral))
        return;
    // (name, message): the message is the human-readable one; the name at least says something.
    const QString name = message.arguments().value(0).toString();
    const QString text = message.arguments().value(1).toString();
    m_links[*peripheral].reason = text.isEmpty() ? name : text;
}

void BluezCentral::adapterChanged(const QVariantMap& changed)
{
    if (changed.contains(QStringLiteral("Discovering")) && !changed.value(QStringLiteral("Discovering")).toBool()
        && m_discoveryHeld) {
        // BlueZ ended our session on its own (a reset, another power cycle under way).
        m_scanRequested = false;
        m_discoveryHeld = false;
    }
    if (changed.contains(QStringLiteral("Powered")))
        settleAdapter();
}

void BluezCentral::deviceChanged(const QString& path, const QVariantMap& changed)
{
    const std::optional<PeripheralId> peripheral = peripheralAt(path);
    if (!peripheral)
        return;
    if (changed.contains(QStringLiteral("Connected")))
        connectedChanged(*peripheral, changed.value(QStringLiteral("Connected")).toBool());
    if (changed.value(QStringLiteral("ServicesResolved")).toBool())
        reportServices(*peripheral);
    static const QStringList advertised{QStringLiteral("RSSI"), QStringLiteral("Name"), QStringLiteral("UUIDs")};
    for (const QString& name : advertised) {
        if (changed.contains(name)) {
            reportAdvertisement(path);
            break;
        }
    }
}

void BluezCentral::characteristicChanged(const QString& path, const QVariantMap& changed)
{
    const auto value = changed.constFind(QStringLiteral("Value"));
    if (value == changed.cend())
        return;
    const auto link = linkHolding(path);
    if (link == m_links.end() || link->phase != Link::Phase::Connected)
        return;
    const PeripheralId peripheral = link.key();
    const GattCharacteristic characteristic = characteristicAt(path);
    const QByteArray bytes = value->toByteArray();
    report([peripheral, characteristic, bytes](CentralDelegate& d) { d.valueUpdated(peripheral, characteristic, bytes); });
}

// Scanning.

void BluezCentral::scanForPeripherals()
{
    if (state() != AdapterState::PoweredOn)
        return;
    m_scanRequested = true;
    const QVariantMap filter{
        {QStringLiteral("Transport"), QStringLiteral("le")},
        {QStringLiteral("DuplicateData"), true},
        {QStringLiteral("RSSI"), QVariant::fromValue<qint16>(RSSI_FLOOR)},
    };
    // BlueZ takes one client's calls in order, so the filter is in place when discovery starts.
    whenAnswered(callBluez(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("SetDiscoveryFilter"), {filter}),
                 [](const QDBusPendingCall& call) {
                     if (call.isError())
                         qCWarning(lcBluez).noquote() << "SetDiscoveryFilter failed:" << failureDetail(call.error());
                 });
    whenAnswered(callBluez(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("StartDiscovery")),
                 [this](const QDBusPendingCall& call) {
                     // InProgress: this client's session is already running, which is what we want.
                     if (!call.isError() || call.error().name() == QLatin1String("org.bluez.Error.InProgress")) {
                         m_discoveryHeld = m_scanRequested;
                         return;
                     }
                     qCWarning(lcBluez).noquote() << "StartDiscovery failed:" << failureDetail(call.error());
                     m_scanRequested = false;
                 });
    // Devices another client's discovery keeps fresh are being heard right now as well.
    for (auto it = m_devicePaths.cbegin(); it != m_devicePaths.cend(); ++it)
        reportAdvertisement(it.value());
}

void BluezCentral::stopScan()
{
    if (!m_scanRequested)
        return;
    m_scanRequested = false;
    m_discoveryHeld = false;
    if (m_adapterPath)
        callBluez(*m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("StopDiscovery"));
}

void BluezCentral::reportAdvertisement(const QString& devicePath)
{
    if (!m_scanRequested)
        return;
    const std::optional<PeripheralId> peripheral = peripheralAt(devicePath);
    if (!peripheral)
        return;
    const std::optional<Advertisement> advertisement =
        advertisementFrom(*peripheral, m_objects.properties(devicePath, DEVICE_INTERFACE));
    if (advertisement)
        report([advertisement = *advertisement](CentralDelegate& d) { d.advertisementSeen(advertisement); });
}

// Connections.

bool BluezCentral::deviceConnected(const QString& devicePath) const
{
    return m_objects.property(devicePath, DEVICE_INTERFACE, QStringLiteral("Connected")).toBool();
}

void BluezCentral::connectPeripheral(const PeripheralId& peripheral)
{
    const auto path = m_devicePaths.constFind(peripheral);
    if (path == m_devicePaths.cend()) {
        report([peripheral](CentralDelegate& d) {
            d.peripheralFailedToConnect(peripheral, QStringLiteral("The device is no longer known to BlueZ"));
        });
        return;
    }
    const QString devicePath = *path;
    // A link still ending is reported ended first; its place must not be left empty.
    if (m_links.contains(peripheral) && m_links[peripheral].ending)
        finishLink(peripheral);
    m_links.insert(peripheral, Link{devicePath});
    whenAnswered(callBluez(devicePath, DEVICE_INTERFACE, QStringLiteral("Connect")),
                 [this, peripheral, devicePath](const QDBusPendingCall& call) {
                     const auto link = m_links.find(peripheral);
                     if (link == m_links.end() || link->phase != Link::Phase::Connecting)
                         return; // cancelled or ended meanwhile: that path reports the end
                     if (call.isError() && call.error().name() != QLatin1String("org.bluez.Error.AlreadyConnected")) {
                         m_links.erase(link);
                         const QString error = reasonFor(QStringLiteral("Connect"), devicePath, call.error());
                         report([peripheral, error](CentralDelegate& d) { d.peripheralFailedToConnect(peripheral, error); });
                         return;
                     }
                     // A device that was connected already sends no change of Connected.
                     if (deviceConnected(devicePath))
                         connectedChanged(peripheral, true);
                 });
}

void BluezCentral::connectedChanged(const PeripheralId& peripheral, bool connected)
{
    const auto link = m_links.find(peripheral);
    if (link == m_links.end())
        return; // someone else's connection
    if (connected) {
        if (link->phase == Link::Phase::Connecting) {
            link->phase = Link::Phase::Connected;
            report([peripheral](CentralDelegate& d) { d.peripheralConnected(peripheral); });
        }
        return;
    }
    if (link->phase == Link::Phase::Connecting || link->ending)
        return; // a failed attempt is reported by Connect's reply
    // BlueZ may send the reason (Device1.Disconnected) just after the property change. Any reply
    // from BlueZ to a call made now comes after everything it sent before, so the report waits
    // for one, in its place.
    link->ending = m_reports.reserve();
    whenAnswered(callBluez(link->devicePath, PROPERTIES_INTERFACE, QStringLiteral("Get"),
                           {DEVICE_INTERFACE, QStringLiteral("Connected")}),
                 [this, peripheral](const QDBusPendingCall&) {
                     const auto link = m_links.constFind(peripheral);
                     if (link != m_links.cend() && link->ending)
                         finishLink(peripheral);
                 });
}

void BluezCentral::finishLink(const PeripheralId& peripheral)
{
    const auto link = m_links.find(peripheral);
    if (link == m_links.end())
        return;
    // An end the link asked for is no error, whatever BlueZ calls it.
    const std::optional<QString> reason = link->phase == Link::Phase::Cancelling ? std::nullopt : link->reason;
    const std::optional<OrderedReports::Place> place = link->ending;
    m_links.erase(link);
    OrderedReports::Report ended = [peripheral, reason](CentralDelegate& d) { d.peripheralDisconnected(peripheral, reason); };
    if (place)
        m_reports.fill(*place, std::move(ended));
    else
        m_reports.add(std::move(ended));
}

void BluezCentral::cancelPeripheralConnection(const PeripheralId& peripheral)
{
    auto link = m_links.find(peripheral);
    if (link == m_links.end()) {
        const auto path = m_devicePaths.constFind(peripheral);
        if (path == m_devicePaths.cend()) {
            report([peripheral](CentralDelegate& d) { d.peripheralDisconnected(peripheral, std::nullopt); });
            return;
        }
        link = m_links.insert(peripheral, Link{*path});
    }
    link->phase = Link::Phase::Cancelling;
    const QString devicePath = link->devicePath;
    whenAnswered(callBluez(devicePath, DEVICE_INTERFACE, QStringLiteral("Disconnect")),
                 [this, peripheral, devicePath](const QDBusPendingCall&) {
                     const auto link = m_links.find(peripheral);
                     if (link == m_links.end() || link->ending || deviceConnected(devicePath))
                         return; // already ending, or Connected turning false will end it
                     finishLink(peripheral);
                 });
}

std::optional<QString> BluezCentral::peripheralName(const PeripheralId& peripheral) const
{
    const auto path = m_devicePaths.constFind(peripheral);
    if (path == m_devicePaths.cend())
        return std::nullopt;
    const QVariant name = m_objects.property(*path, DEVICE_INTERFACE, QStringLiteral("Name"));
    return name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
}

// GATT.

QHash<PeripheralId, BluezCentral::Link>::iterator BluezCentral::linkHolding(const QString& path)
{
    for (auto link = m_links.begin(); link != m_links.end(); ++link)
        if (path.startsWith(link->devicePath + QLatin1Char('/')))
            return link;
    return m_links.end();
}

void BluezCentral::discoverServices(const PeripheralId& peripheral, const QList<QUuid>& services)
{
    const auto link = m_links.find(peripheral);
    if (link == m_links.end() || link->phase != Link::Phase::Connected)
        return;
    link->servicesWanted = services;
    // BlueZ reads the whole GATT database itself after connecting; until it says it has, the
    // service objects may be incomplete.
    if (m_objects.property(link->devicePath, DEVICE_INTERFACE, QStringLiteral("ServicesResolved")).toBool())
        reportServices(peripheral);
}

void BluezCentral::reportServices(const PeripheralId& peripheral)
{
    const auto link = m_links.find(peripheral);
    if (link == m_links.end() || !link->servicesWanted)
        return;
    const QList<QUuid> wanted = *std::exchange(link->servicesWanted, std::nullopt);
    QList<GattService> found;
    for (const QString& path : m_objects.below(link->devicePath, GATT_SERVICE_INTERFACE)) {
        const QUuid uuid = QUuid::fromString(m_objects.property(path, GATT_SERVICE_INTERFACE, QStringLiteral("UUID")).toString());
        if (wanted.isEmpty() || wanted.contains(uuid))
            found.append({uuid, path});
    }
    report([peripheral, found](CentralDelegate& d) { d.servicesDiscovered(peripheral, found, std::nullopt); });
}

GattCharacteristic BluezCentral::characteristicAt(const QString& path) const
{
    const QVariantMap properties = m_objects.properties(path, GATT_CHARACTERISTIC_INTERFACE);
    return {QUuid::fromString(properties.value(QStringLiteral("UUID")).toString()),
            propertyBitsFromFlags(properties.value(QStringLiteral("Flags")).toStringList()), path};
}

void BluezCentral::discoverCharacteristics(const PeripheralId& peripheral, const GattService& service,
                                           const QList<QUuid>& characteristics)
{
    const auto link = m_links.find(peripheral);
    if (link == m_links.end() || link->phase != Link::Phase::Connected)
        return;
    QList<GattCharacteristic> found;
    for (const QString& path : m_objects.below(service.handle, GATT_CHARACTERISTIC_INTERFACE)) {
        const GattCharacteristic characteristic = characteristicAt(path);
        if (characteristics.isEmpty() || characteristics.contains(characteristic.uuid))
            found.append(characteristic);
    }
    report([peripheral, service, found](CentralDelegate& d) {
        d.characteristicsDiscovered(peripheral, service, found, std::nullopt);
    });
}

void BluezCentral::setNotifyValue(const PeripheralId&, const GattCharacteristic& characteristic, bool enabled)
{
    const QString method = enabled ? QStringLiteral("StartNotify") : QStringLiteral("StopNotify");
    whenAnswered(callBluez(characteristic.handle, GATT_CHARACTERISTIC_INTERFACE, method),
                 [method, handle = characteristic.handle](const QDBusPendingCall& call) {
                     if (call.isError())
                         qCWarning(lcBluez).noquote() << method << handle << "failed:" << failureDetail(call.error());
                 });
}

void BluezCentral::writeValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                              const QByteArray& value)
{
    const QVariantMap options{{QStringLiteral("type"), QStringLiteral("request")}};
    whenAnswered(callBluez(characteristic.handle, GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("WriteValue"),
                           {value, options}),
                 [this, peripheral, characteristic](const QDBusPendingCall& call) {
                     // A write answered after its link ended is covered by the report of that end
                     // (BlueZ answers it with the GATT object already gone).
                     const auto link = m_links.constFind(peripheral);
                     if (link == m_links.cend() || link->phase != Link::Phase::Connected || link->ending)
                         return;
                     std::optional<QString> error;
                     if (call.isError())
                         error = reasonFor(QStringLiteral("WriteValue"), characteristic.handle, call.error());
                     report([peripheral, characteristic, error](CentralDelegate& d) {
                         d.writeCompleted(peripheral, characteristic, error);
                     });
                 });
}

} // namespace zd
