#include "StandInAdapter.h"

#include "SimLog.h"

#include "core/Clock.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace zd::pucksim {

using namespace bluez;

namespace {
const QString INVALID_ARGUMENTS = QStringLiteral("org.bluez.Error.InvalidArguments");

// The D-Bus type each discovery-filter entry must have, as BlueZ checks it.
const QHash<QString, QString> FILTER_TYPES{
    {QStringLiteral("UUIDs"), QStringLiteral("as")},        {QStringLiteral("RSSI"), QStringLiteral("n")},
    {QStringLiteral("Pathloss"), QStringLiteral("q")},      {QStringLiteral("Transport"), QStringLiteral("s")},
    {QStringLiteral("DuplicateData"), QStringLiteral("b")}, {QStringLiteral("Discoverable"), QStringLiteral("b")},
    {QStringLiteral("Pattern"), QStringLiteral("s")},
};

// Gives "?" for a value with no D-Bus signature, which matches no entry of FILTER_TYPES and so is
// refused.
QString signatureOf(const QVariant& value)
{
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QStringLiteral("?");
}
} // namespace

// m_keeper is built from m_config, which is declared before it. The watcher starts with no service
// and gains each client as it sets a filter or starts discovery.
StandInAdapter::StandInAdapter(BusObjectTree& tree, const SimConfig& config, Clock& clock, QObject* parent)
    : QObject(parent),
      m_tree(tree),
      m_config(config),
      m_clock(clock),
      m_keeper(m_config.keepReceivedDir),
      m_clientWatcher(QString(), m_tree.bus(), QDBusServiceWatcher::WatchForUnregistration)
{
    // Devices are numbered from 1 in command-line order. Each one shares the config, the clock and
    // this adapter's keeper.
    for (qsizetype i = 0; i < m_config.devices.size(); ++i) {
        m_devices.push_back(
            std::make_unique<StandInDevice>(m_tree, PATH, deviceAddress(i + 1), m_config.devices[i], m_config, m_clock, m_keeper));
    }
    // A client that leaves the bus leaves its discovery session behind; BlueZ ends it.
    connect(&m_clientWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &StandInAdapter::clientLeft);

    m_tree.onMethod(ADAPTER_INTERFACE, QStringLiteral("SetDiscoveryFilter"), [this](const QDBusMessage& call) { setDiscoveryFilter(call); });
    m_tree.onMethod(ADAPTER_INTERFACE, QStringLiteral("StartDiscovery"), [this](const QDBusMessage& call) { startDiscovery(call); });
    m_tree.onMethod(ADAPTER_INTERFACE, QStringLiteral("StopDiscovery"), [this](const QDBusMessage& call) { stopDiscovery(call); });
    m_tree.onMethod(ADAPTER_INTERFACE, QStringLiteral("RemoveDevice"), [this](const QDBusMessage& call) { removeDevice(call); });
    // Only a boolean is taken; any other type is answered with InvalidArguments.
    m_tree.onSet(ADAPTER_INTERFACE, QStringLiteral("Powered"),
                 [this](const QString&, const QVariant& value) -> std::optional<std::pair<QString, QString>> {
                     if (value.metaType() != QMetaType::fromType<bool>())
                         return std::pair{INVALID_ARGUMENTS, QStringLiteral("Invalid arguments in method call")};
                     setPowered(value.toBool());
                     return std::nullopt;
                 });
    m_tree.onMethod(CONTROL_INTERFACE, QStringLiteral("UnplugAdapter"), [this](const QDBusMessage& call) {
        unplug();
        m_tree.reply(call);
    });
    m_tree.onMethod(CONTROL_INTERFACE, QStringLiteral("PlugAdapter"), [this](const QDBusMessage& call) {
        // Republishes the adapter only if it is absent; publish takes Powered afresh from the
        // configuration's poweredOff.
        if (!m_tree.exists(PATH))
            publish();
        m_tree.reply(call);
    });
    routeToDevice<&StandInDevice::connectCall>(DEVICE_INTERFACE, QStringLiteral("Connect"));
    routeToDevice<&StandInDevice::disconnectCall>(DEVICE_INTERFACE, QStringLiteral("Disconnect"));
    routeToDevice<&StandInDevice::startNotify>(GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("StartNotify"));
    routeToDevice<&StandInDevice::stopNotify>(GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("StopNotify"));
    routeToDevice<&StandInDevice::writeValue>(GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("WriteValue"));
}

StandInAdapter::~StandInAdapter() = default;

QString StandInAdapter::deviceAddress(qsizetype index)
{
    // Two hex digits each for index / 256 and index % 256: index 1 gives C0:FF:EE:00:00:01, and
    // index 300 gives C0:FF:EE:00:01:2C.
    return QStringLiteral("C0:FF:EE:00:%1:%2")
        .arg(index / 256, 2, 16, QLatin1Char('0'))
        .arg(index % 256, 2, 16, QLatin1Char('0'))
        .toUpper();
}

template <void (StandInDevice::*Method)(const QDBusMessage&)>
void StandInAdapter::routeToDevice(const QString& interface, const QString& method)
{
    m_tree.onMethod(interface, method, [this](const QDBusMessage& call) {
        for (const auto& device : m_devices) {
            // A call matches the device's own path or any object below it, such as its
            // characteristics. The '/' keeps a device from matching another path that merely
            // starts with its own.
            if (call.path() == device->path() || call.path().startsWith(device->path() + QLatin1Char('/'))) {
                (device.get()->*Method)(call);
                return;
            }
        }
    });
}

void StandInAdapter::publish()
{
    simLog(QStringLiteral("adapter ") + PATH);
    m_tree.addObject(PATH, {{ADAPTER_INTERFACE,
                             {{QStringLiteral("Address"), ADDRESS},
                              {QStringLiteral("AddressType"), QStringLiteral("public")},
                              {QStringLiteral("Name"), QStringLiteral("zuve-puck-sim")},
                              {QStringLiteral("Alias"), QStringLiteral("zuve-puck-sim")},
                              {QStringLiteral("Class"), QVariant::fromValue<quint32>(0)},
                              {QStringLiteral("Powered"), !m_config.poweredOff},
                              {QStringLiteral("Discoverable"), false},
                              {QStringLiteral("Pairable"), true},
                              {QStringLiteral("Discovering"), false},
                              {QStringLiteral("UUIDs"), QStringList()},
                              {QStringLiteral("Roles"), QStringList{QStringLiteral("central"), QStringLiteral("peripheral")}}}}});
}

bool StandInAdapter::discovering() const
{
    for (const Client& client : m_clients)
        if (client.discovering)
            return true;
    return false;
}

void StandInAdapter::setDiscoveryFilter(const QDBusMessage& call)
{
    const QVariantMap filter = qdbus_cast<QVariantMap>(call.arguments().value(0));
    QStringList described;
    for (auto it = filter.cbegin(); it != filter.cend(); ++it) {
        const QString signature = signatureOf(it.value());
        // Every key must have exactly the listed type; an unknown key looks up an empty string and
        // is refused as well.
        if (FILTER_TYPES.value(it.key()) != signature) {
            m_tree.fail(call, INVALID_ARGUMENTS, QStringLiteral("Invalid arguments in method call"));
            return;
        }
        const QString text = it.value().metaType() == QMetaType::fromType<QStringList>()
                                 ? it.value().toStringList().join(QLatin1Char(','))
                                 : it.value().toString();
        described << QStringLiteral("%1=%2(%3)").arg(it.key(), text, signature);
    }
    const QString transport = filter.value(QStringLiteral("Transport"), QStringLiteral("auto")).toString();
    const int rssi = filter.value(QStringLiteral("RSSI"), 0).toInt();
    // Beyond the types: Transport must be auto, bredr or le, RSSI must lie in -127..20, and RSSI
    // and Pathloss may not come together.
    if (!QStringList{QStringLiteral("auto"), QStringLiteral("bredr"), QStringLiteral("le")}.contains(transport)
        || (filter.contains(QStringLiteral("RSSI")) && (rssi < -127 || rssi > 20))
        || (filter.contains(QStringLiteral("RSSI")) && filter.contains(QStringLiteral("Pathloss")))) {
        m_tree.fail(call, INVALID_ARGUMENTS, QStringLiteral("Invalid arguments in method call"));
        return;
    }
    simLog(QStringLiteral("SetDiscoveryFilter ") + described.join(QLatin1Char(' ')));
    // Stored per client even before it discovers, replacing any earlier filter; an empty filter
    // clears both the threshold and the filtered mark.
    Client& client = m_clients[call.service()];
    client.rssiThreshold = filter.contains(QStringLiteral("RSSI")) ? std::optional<int>(rssi) : std::nullopt;
    client.filtered = filter.contains(QStringLiteral("RSSI")) || filter.contains(QStringLiteral("Pathloss"));
    m_clientWatcher.addWatchedService(call.service());
    m_tree.reply(call);
}

void StandInAdapter::startDiscovery(const QDBusMessage& call)
{
    simLog(QStringLiteral("StartDiscovery"));
    // Reads the published property, so this check follows setPowered and PlugAdapter.
    if (!m_tree.property(PATH, ADAPTER_INTERFACE, QStringLiteral("Powered")).toBool()) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
        return;
    }
    Client& client = m_clients[call.service()];
    // The same client may not start twice; other clients may join a discovery that is already
    // running.
    if (client.discovering) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.InProgress"), QStringLiteral("Operation already in progress"));
        return;
    }
    const bool wasDiscovering = discovering();
    client.discovering = true;
    m_clientWatcher.addWatchedService(call.service());
    // Only the first discovering client starts a chain, half an interval later. With 0.25 s the
    // first round comes at 0.125 s and then one every 0.25 s.
    if (!wasDiscovering) {
        m_tree.setProperty(PATH, ADAPTER_INTERFACE, QStringLiteral("Discovering"), true);
        const quint64 generation = ++m_generation;
        m_clock.after(m_config.advertisingInterval / 2, this, [this, generation] { advertiseRound(generation); });
    }
    m_tree.reply(call);
}

void StandInAdapter::stopDiscovery(const QDBusMessage& call)
{
    simLog(QStringLiteral("StopDiscovery"));
    const auto client = m_clients.find(call.service());
    // Refused for a client that never started discovery or has already stopped it.
    if (client == m_clients.end() || !client->discovering) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("No discovery started"));
        return;
    }
    client->discovering = false;
    discoveryMayHaveEnded();
    m_tree.reply(call);
}

void StandInAdapter::clientLeft(const QString& client)
{
    m_clients.remove(client);
    m_clientWatcher.removeWatchedService(client);
    discoveryMayHaveEnded();
}

void StandInAdapter::discoveryMayHaveEnded()
{
    // Acts only when no client discovers and Discovering is still true, so a repeated call changes
    // nothing.
    if (discovering() || !m_tree.property(PATH, ADAPTER_INTERFACE, QStringLiteral("Discovering")).toBool())
        return;
    // Bumping the generation stops the pending round; devices forget their RSSI before Discovering
    // turns false.
    ++m_generation;
    for (const auto& device : m_devices)
        device->forgetRssi();
    m_tree.setProperty(PATH, ADAPTER_INTERFACE, QStringLiteral("Discovering"), false);
}

void StandInAdapter::advertiseRound(quint64 generation)
{
    // A round from an ended chain, or one that runs while nobody discovers, returns without
    // scheduling another.
    if (generation != m_generation || !discovering())
        return;
    // The filters of all clients are merged, as BlueZ merges them: a device is reported when any
    // discovering client would take it, and the coarse threshold holds unless someone filters.
    bool coarse = true;
    // Any discovering client with an RSSI or Pathloss filter turns off coarse reporting for every
    // device.
    for (const Client& client : std::as_const(m_clients))
        if (client.discovering && client.filtered)
            coarse = false;
    for (const auto& device : m_devices) {
        const int jitter = device->rssiJitter();
        // The upper bound of bounded is exclusive, so a device at -60 dBm with jitter 3 is heard
        // anywhere from -63 to -57.
        const int rssi = jitter > 0 ? device->rssi() + m_random.bounded(-jitter, jitter + 1) : device->rssi();
        bool wanted = false;
        for (const Client& client : std::as_const(m_clients))
            if (client.discovering && (!client.rssiThreshold || rssi > *client.rssiThreshold))
                wanted = true;
        if (wanted)
            device->heard(rssi, coarse);
    }
    // Reschedules with the same generation, so the chain runs until discoveryMayHaveEnded or
    // unplug bumps it.
    m_clock.after(m_config.advertisingInterval, this, [this, generation] { advertiseRound(generation); });
}

void StandInAdapter::removeDevice(const QDBusMessage& call)
{
    const QString path = qdbus_cast<QDBusObjectPath>(call.arguments().value(0)).path();
    for (const auto& device : m_devices) {
        // Only a device that is currently published can be removed; any other path gets
        // DoesNotExist.
        if (device->path() == path && device->published()) {
            device->remove();
            m_tree.reply(call);
            return;
        }
    }
    m_tree.fail(call, QStringLiteral("org.bluez.Error.DoesNotExist"), QStringLiteral("Does Not Exist"));
}

void StandInAdapter::unplug()
{
    simLog(QStringLiteral("adapter unplugged"));
    // BlueZ takes the adapter's devices with it, links and all, and every discovery session.
    for (const auto& device : m_devices)
        if (device->published())
            device->remove();
    // Sessions are dropped outright and the generation is bumped, so the running chain stops.
    m_clients.clear();
    ++m_generation;
    m_tree.removeObject(PATH);
}

void StandInAdapter::setPowered(bool powered)
{
    simLog(QStringLiteral("Powered %1").arg(powered ? QStringLiteral("on") : QStringLiteral("off")));
    // Logged even when nothing changes; setting the same value again does nothing more.
    if (powered == m_tree.property(PATH, ADAPTER_INTERFACE, QStringLiteral("Powered")).toBool())
        return;
    // Powering off tells each device, ends every session and clears Discovering, all before
    // Powered turns false. Powering on restarts no discovery.
    if (!powered) {
        for (const auto& device : m_devices)
            device->powerLost();
        // Powering off ends every discovery session; clients start new ones when it is back.
        for (Client& client : m_clients)
            client.discovering = false;
        discoveryMayHaveEnded();
    }
    m_tree.setProperty(PATH, ADAPTER_INTERFACE, QStringLiteral("Powered"), powered);
}

} // namespace zd::pucksim
