/*
 * Presents one simulated nearby device to a BlueZ client as objects in a shared BusObjectTree. The
 * first call to heard() publishes a Device1 object, and GATT service and characteristic objects
 * exist only while the device is connected. A Connect call is kept in m_pendingConnect and
 * completed by a Clock timer after the configured latency, so Disconnect, remove() and powerLost()
 * can still fail it. For a puck, the SimPuck made in the constructor takes the writes and
 * subscriptions, and its notification signal becomes a Value property change. m_gattPaths keeps
 * the published paths in order so they can be removed in reverse, and m_characteristics maps each
 * characteristic path to its UUID, properties and service path.
 */
#include "StandInDevice.h"

#include "SimLog.h"

#include "core/Clock.h"
#include "link/GattIds.h"
#include "link/bluez/BluezRecords.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace zd::pucksim {

using namespace bluez;

namespace {
// Error name for refused and aborted connections, and for writes whose answer comes after the link
// has gone.
const QString FAILED = QStringLiteral("org.bluez.Error.Failed");
const QString NOT_READY = QStringLiteral("org.bluez.Error.NotReady");

// Every device carries a battery service, so a puck hiding its own still lists something.
const QUuid BATTERY_SERVICE{"0000180f-0000-1000-8000-00805f9b34fb"};
const QUuid BATTERY_LEVEL{"00002a19-0000-1000-8000-00805f9b34fb"};

// Gives the 36-character form without braces, which every UUID property published here uses.
QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces); // BlueZ writes them in lower case
}

QStringList uuidTexts(const QList<QUuid>& uuids)
{
    QStringList texts;
    for (const QUuid& uuid : uuids)
        texts.append(uuidText(uuid));
    return texts;
}
} // namespace

// m_path is built from m_adapterPath and m_address, so it relies on those two members being
// declared and initialised first; for example, address AA:BB:CC:DD:EE:FF gives
// <adapter>/dev_AA_BB_CC_DD_EE_FF.
StandInDevice::StandInDevice(BusObjectTree& tree, QString adapterPath, QString address, NearbyDevice nearby,
                             const SimConfig& config, Clock& clock, ReceivedKeeper& keeper, QObject* parent)
    : QObject(parent),
      m_tree(tree),
      m_adapterPath(std::move(adapterPath)),
      m_address(std::move(address)),
      m_path(m_adapterPath + QStringLiteral("/dev_") + QString(m_address).replace(QLatin1Char(':'), QLatin1Char('_'))),
      m_nearby(std::move(nearby)),
      m_config(config),
      m_clock(clock),
      m_keeper(keeper)
{
    // Only a puck gets a SimPuck; any other device offers just the battery service and rejects
    // every write.
    if (m_nearby.isPuck) {
        m_puck = std::make_unique<sim::SimPuck>(m_clock);
        m_puck->faults = m_config.faults;
        const PuckVoice& voice = m_config.voice;
        // Each voice setting replaces the SimPuck's own default only when the configuration gives
        // one.
        m_puck->telemetryInterval = voice.telemetryInterval.value_or(m_puck->telemetryInterval);
        m_puck->replyDelay = voice.replyDelay.value_or(m_puck->replyDelay);
        m_puck->frameInterval = voice.frameInterval.value_or(m_puck->frameInterval);
        if (voice.replyAudio)
            m_puck->replyAudio = sim::SimPuck::sampleReplyClip();
        // The puck's notifications reach deliverNotification, which writes them into the matching
        // characteristic's Value.
        connect(m_puck.get(), &sim::SimPuck::notification, this, &StandInDevice::deliverNotification);
        connect(m_puck.get(), &sim::SimPuck::linkDropRequested, this, [this](const QString& why) {
            simLog(QStringLiteral("puck drops the link: ") + why);
            // After the write that caused it has been answered, as a radio loses a link. BlueZ
            // cannot know the puck's reason; a link that fades away ends in its supervision
            // time-out.
            m_clock.after(0, this, [this] {
                // The link may already have ended before this deferred call runs, through
                // Disconnect or power loss; without this check a second Disconnected signal would
                // be sent.
                if (m_connected)
                    endLink(QStringLiteral("org.bluez.Reason.Timeout"), QStringLiteral("Connection timeout"));
            });
        });
    }
}

StandInDevice::~StandInDevice() = default;

// The first call publishes the whole Device1 property set and returns; every later call only
// updates RSSI, and it does nothing at all while connected.
void StandInDevice::heard(int rssi, bool coarse)
{
    if (m_connected)
        return; // a connected peripheral stops advertising
    // Sent as a 16-bit signed integer, the D-Bus type BlueZ gives RSSI.
    const QVariant signal = QVariant::fromValue<qint16>(qint16(rssi));
    if (!published()) {
        const sim::SimAdvertising& advertising = m_nearby.advertising;
        QVariantMap device{
            {QStringLiteral("Address"), m_address},
            {QStringLiteral("AddressType"), QStringLiteral("random")},
            {QStringLiteral("Alias"), advertising.localName.value_or(QString(m_address).replace(QLatin1Char(':'), QLatin1Char('-')))},
            {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(m_adapterPath))},
            {QStringLiteral("Paired"), false},
            {QStringLiteral("Bonded"), false},
            {QStringLiteral("Trusted"), false},
            {QStringLiteral("Blocked"), false},
            {QStringLiteral("LegacyPairing"), false},
            {QStringLiteral("Connected"), false},
            {QStringLiteral("ServicesResolved"), false},
            // BlueZ lists the services a device offers; the ones it solicits it reads and drops
            // (neither UUIDs nor AdvertisingData carries them).
            {QStringLiteral("UUIDs"), uuidTexts(advertising.serviceUuids + advertising.overflowServiceUuids)},
            {QStringLiteral("RSSI"), signal},
        };
        // Name appears only when the advertisement carries a local name, while Alias falls back to
        // the address with dashes, such as AA-BB-CC-DD-EE-FF.
        if (advertising.localName)
            device.insert(QStringLiteral("Name"), *advertising.localName);
        // The new object already carries this RSSI, so no separate change follows.
        m_tree.addObject(m_path, {{DEVICE_INTERFACE, device}});
        return;
    }
    // RSSI is absent after forgetRssi(), and then any new value is published.
    const QVariant known = m_tree.property(m_path, DEVICE_INTERFACE, QStringLiteral("RSSI"));
    if (known.isValid()) {
        // With a known -60 dBm and coarse set, -55 (change 5) is dropped and -52 (change 8) is
        // published; without coarse, any nonzero change is published.
        const int change = std::abs(rssi - known.toInt());
        if (change == 0 || (coarse && change < 8))
            return;
    }
    m_tree.setProperty(m_path, DEVICE_INTERFACE, QStringLiteral("RSSI"), signal);
}

// RSSI is removed as an invalidated property only when the object exists and still has one, so
// repeated calls emit nothing.
void StandInDevice::forgetRssi()
{
    if (published() && m_tree.property(m_path, DEVICE_INTERFACE, QStringLiteral("RSSI")).isValid())
        m_tree.changeProperties(m_path, DEVICE_INTERFACE, {}, {QStringLiteral("RSSI")});
}

// Unlike endLink(), this sends no Connected, ServicesResolved or Disconnected change, because the
// whole object goes; the puck is still told that its link is down.
void StandInDevice::remove()
{
    simLog(QStringLiteral("device removed %1").arg(m_path));
    // A Connect still outstanding is answered with a failure first, so its caller is not left
    // waiting for a reply.
    if (m_pendingConnect)
        abortConnection(QStringLiteral("Device removed"));
    if (m_connected) {
        m_connected = false;
        if (m_puck)
            m_puck->linkDown();
    }
    // The GATT objects sit below the device's path and go before it.
    unpublishGatt();
    m_tree.removeObject(m_path);
}

// The device object stays published; only the link and any outstanding Connect end.
void StandInDevice::powerLost()
{
    if (m_pendingConnect)
        abortConnection(QStringLiteral("Resource Not Ready"));
    if (m_connected)
        endLink(QStringLiteral("org.bluez.Reason.Local"), QStringLiteral("Connection terminated by local host"));
}

// Connecting.

void StandInDevice::connectCall(const QDBusMessage& call)
{
    // The checks run in this order: the adapter must be powered, a second Connect on a live link
    // simply succeeds, and a Connect during an attempt fails with InProgress.
    simLog(QStringLiteral("Connect %1").arg(m_path));
    if (!m_tree.property(m_adapterPath, ADAPTER_INTERFACE, QStringLiteral("Powered")).toBool()) {
        m_tree.fail(call, NOT_READY, QStringLiteral("Resource Not Ready"));
        return;
    }
    if (m_connected) {
        m_tree.reply(call);
        return;
    }
    if (m_pendingConnect) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.InProgress"), QStringLiteral("In Progress"));
        return;
    }
    // The message is kept so it can be answered later; there is only ever one.
    m_pendingConnect = call;
    if (m_puck && m_puck->faults.ignoreConnection)
        return; // the attempt stays outstanding until it is cancelled
    // If the attempt is cancelled before the timer fires, completeConnection() finds nothing
    // pending and returns.
    m_clock.after(m_config.latency, this, [this] { completeConnection(); });
}

void StandInDevice::completeConnection()
{
    if (!m_pendingConnect)
        return; // cancelled meanwhile
    // m_pendingConnect is cleared before any answer is sent, so a Connect arriving afterwards is
    // not treated as in progress.
    const QDBusMessage call = *std::exchange(m_pendingConnect, std::nullopt);
    // A refusal sends the fault's text as the error message and leaves the device unconnected.
    if (m_puck && m_puck->faults.refuseConnection) {
        simLog(QStringLiteral("connection refused %1").arg(m_path));
        m_tree.fail(call, FAILED, *m_puck->faults.refuseConnection);
        return;
    }
    // Connected and the GATT objects are in place before the reply, so a client that gets the
    // reply already finds them; ServicesResolved follows after one more latency.
    m_connected = true;
    if (m_puck)
        m_puck->linkUp();
    m_tree.setProperty(m_path, DEVICE_INTERFACE, QStringLiteral("Connected"), true);
    publishGatt();
    m_tree.reply(call);
    // BlueZ reads the GATT database after the link is up and says so separately.
    m_clock.after(m_config.latency, this, [this] {
        // If the link ended during that latency, ServicesResolved stays false; a new connection
        // schedules its own timer.
        if (m_connected)
            m_tree.setProperty(m_path, DEVICE_INTERFACE, QStringLiteral("ServicesResolved"), true);
    });
}

// Callers must check that a Connect is pending first: the optional is dereferenced without a test.
void StandInDevice::abortConnection(const QString& error)
{
    const QDBusMessage call = *std::exchange(m_pendingConnect, std::nullopt);
    m_tree.fail(call, FAILED, error);
}

// A Disconnect during an attempt fails the pending Connect but succeeds itself; with neither an
// attempt nor a link, it fails with NotConnected.
void StandInDevice::disconnectCall(const QDBusMessage& call)
{
    simLog(QStringLiteral("Disconnect %1").arg(m_path));
    if (m_pendingConnect) {
        abortConnection(QStringLiteral("le-connection-abort-by-local"));
        m_tree.reply(call);
        return;
    }
    if (!m_connected) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.NotConnected"), QStringLiteral("Not Connected"));
        return;
    }
    endLink(QStringLiteral("org.bluez.Reason.Local"), QStringLiteral("Connection terminated by local host"));
    m_tree.reply(call);
}

// The puck hears of the loss first. Then ServicesResolved goes false, the GATT objects are
// removed, Connected goes false, and finally Disconnected carries the reason.
void StandInDevice::endLink(const QString& reasonName, const QString& reasonText)
{
    m_connected = false;
    if (m_puck)
        m_puck->linkDown();
    m_tree.setProperty(m_path, DEVICE_INTERFACE, QStringLiteral("ServicesResolved"), false);
    unpublishGatt();
    m_tree.setProperty(m_path, DEVICE_INTERFACE, QStringLiteral("Connected"), false);
    // Recent BlueZ says why only after Connected has changed; a central must cope with that order.
    m_tree.emitSignal(m_path, DEVICE_INTERFACE, QStringLiteral("Disconnected"), {reasonName, reasonText});
    simLog(QStringLiteral("link ended %1 (%2)").arg(m_path, reasonText));
}

// GATT.

void StandInDevice::publishGatt()
{
    using namespace CharacteristicProperty;
    // handle is the service's own attribute handle; its characteristics take the handles after it.
    struct Service {
        quint16 handle;
        QUuid uuid;
        QList<GattCharacteristic> characteristics;
    };
    // The battery level characteristic has no value source here, so its Value stays empty; the
    // puck's service follows at 0x0010 unless the hideService fault is set.
    QList<Service> services{{0x0008, BATTERY_SERVICE, {{BATTERY_LEVEL, Read | Notify, {}}}}};
    if (m_puck && !m_puck->faults.hideService)
        services.append({0x0010, ZUVE_SERVICE_UUID, m_puck->characteristics()});

    for (const Service& service : services) {
        // The suffix is the handle as four lowercase hex digits, so 0x0010 gives service0010.
        const QString servicePath = m_path + QStringLiteral("/service%1").arg(service.handle, 4, 16, QLatin1Char('0'));
        m_tree.addObject(servicePath, {{GATT_SERVICE_INTERFACE,
                                        {{QStringLiteral("UUID"), uuidText(service.uuid)},
                                         {QStringLiteral("Primary"), true},
                                         {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(m_path))},
                                         {QStringLiteral("Handle"), QVariant::fromValue<quint16>(service.handle)}}}});
        m_gattPaths.append(servicePath);
        // Each characteristic takes its declaration, value and configuration handles.
        quint16 handle = service.handle + 1;
        // In the service at 0x0010, characteristics take paths char0011, char0014, char0017 and so
        // on, and their Handle properties are 0x0012, 0x0015 and 0x0018; the battery level
        // characteristic is char0009 with Handle 0x000a.
        for (const GattCharacteristic& characteristic : service.characteristics) {
            const QString path = servicePath + QStringLiteral("/char%1").arg(handle, 4, 16, QLatin1Char('0'));
            // Handle is the value handle, one above the declaration handle that names the path.
            QVariantMap properties{
                {QStringLiteral("UUID"), uuidText(characteristic.uuid)},
                {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(servicePath))},
                {QStringLiteral("Flags"), flagsFromPropertyBits(characteristic.properties)},
                {QStringLiteral("Value"), QByteArray()},
                {QStringLiteral("Handle"), QVariant::fromValue<quint16>(handle + 1)},
            };
            // Only characteristics that can notify or indicate get a Notifying property;
            // setNotifying() reads and updates it.
            if (characteristic.properties & (Notify | Indicate))
                properties.insert(QStringLiteral("Notifying"), false);
            m_tree.addObject(path, {{GATT_CHARACTERISTIC_INTERFACE, properties}});
            m_gattPaths.append(path);
            // The record lets later calls find the characteristic by the object path they arrive
            // at.
            m_characteristics.insert(path, {{characteristic.uuid, characteristic.properties, path}, servicePath});
            handle += 3;
        }
    }
}

// Removal runs in reverse publishing order, which puts each characteristic before its service.
void StandInDevice::unpublishGatt()
{
    // Characteristics go before the services that hold them.
    for (auto path = m_gattPaths.crbegin(); path != m_gattPaths.crend(); ++path)
        m_tree.removeObject(*path);
    // Clearing the map also makes any write still waiting on its latency timer fail with Not
    // connected.
    m_gattPaths.clear();
    m_characteristics.clear();
}

// When the path is not a current characteristic, this answers the call itself with UnknownObject
// and returns null, so callers only need to return. The pointer stays valid only until
// m_characteristics changes.
const StandInDevice::Characteristic* StandInDevice::characteristicFor(const QDBusMessage& call)
{
    const auto found = m_characteristics.constFind(call.path());
    if (found == m_characteristics.cend()) {
        m_tree.fail(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), QStringLiteral("No such object"));
        return nullptr;
    }
    return &*found;
}

void StandInDevice::startNotify(const QDBusMessage& call)
{
    setNotifying(call, true);
}

void StandInDevice::stopNotify(const QDBusMessage& call)
{
    setNotifying(call, false);
}

// StopNotify is accepted on any characteristic; only StartNotify needs Notify or Indicate.
void StandInDevice::setNotifying(const QDBusMessage& call, bool enabled)
{
    const Characteristic* characteristic = characteristicFor(call);
    if (!characteristic)
        return;
    simLog(QStringLiteral("%1 %2").arg(call.member(), uuidText(characteristic->gatt.uuid)));
    using namespace CharacteristicProperty;
    if (enabled && !(characteristic->gatt.properties & (Notify | Indicate))) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Operation is not supported"));
        return;
    }
    // The puck is told on every call, even a repeated one, but the property changes only when it
    // differs, so no redundant PropertiesChanged is sent.
    if (m_puck)
        m_puck->setSubscribed(characteristic->gatt.uuid, enabled);
    if (m_tree.property(call.path(), GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("Notifying")).toBool() != enabled)
        m_tree.setProperty(call.path(), GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("Notifying"), enabled);
    m_tree.reply(call);
}

void StandInDevice::writeValue(const QDBusMessage& call)
{
    const Characteristic* found = characteristicFor(call);
    if (!found)
        return;
    // Copied because the deferred answer can run after unpublishGatt() has cleared the map that
    // the pointer refers to.
    const GattCharacteristic characteristic = found->gatt;
    // The arguments are the value bytes and an options dictionary. Without a type option, the type
    // is empty and counts as a write with response.
    const QByteArray value = call.arguments().value(0).toByteArray();
    const QString type = qdbus_cast<QVariantMap>(call.arguments().value(1)).value(QStringLiteral("type")).toString();
    // File data comes 180 bytes at a time: a line per chunk would cost a system call each and wake
    // whoever reads the log. The file is logged once it has arrived ("received …").
    if (characteristic.uuid != ZUVE_DATA_UUID)
        simLog(QStringLiteral("WriteValue %1 %2 bytes type=%3").arg(uuidText(characteristic.uuid)).arg(value.size()).arg(type));
    using namespace CharacteristicProperty;
    // As BlueZ: a write without response needs that property; any other write needs write.
    const quint32 needed = type == QLatin1String("command") ? WriteWithoutResponse : Write;
    // The property check comes before the puck check, so a non-puck device still answers
    // NotSupported for a characteristic that lacks the property.
    if (!(characteristic.properties & needed)) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("Operation is not supported"));
        return;
    }
    if (!m_puck) {
        m_tree.fail(call, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Write not permitted"));
        return;
    }
    // The call and the value are captured by copy, because the answer can run after this method
    // has returned.
    auto answer = [this, call, characteristic, value] {
        // Checked again when the answer runs, because the link may have ended during the latency.
        if (!m_connected || !m_characteristics.contains(call.path())) {
            m_tree.fail(call, FAILED, QStringLiteral("Not connected"));
            return;
        }
        // The puck takes the write first. The keeper then reads the puck's file list after a
        // control write, or its last backup after a backup write.
        const std::optional<QString> error = m_puck->receiveWrite(characteristic.uuid, value);
        if (characteristic.uuid == ZUVE_CTRL_UUID)
            m_keeper.noteFiles(*m_puck);
        else if (characteristic.uuid == ZUVE_BACKUP_UUID)
            m_keeper.noteBackup(m_puck->lastBackup());
        if (!m_puck->reportsWritesTo(characteristic.uuid))
            return; // the caller's own time-out is all it will ever hear
        // The error name comes from the configuration, and the puck supplies the message.
        if (error)
            m_tree.fail(call, m_config.writeErrorName, *error);
        else
            m_tree.reply(call);
    };
    // A radio with no latency answers at once: even a zero timer would cost a turn of the event
    // loop per chunk.
    if (m_config.latency > 0)
        m_clock.after(m_config.latency, this, std::move(answer));
    else
        answer();
}

// Telemetry is also logged as UTF-8 text. When no published characteristic has the UUID, as when
// the device is not connected, the notification is dropped without a trace.
void StandInDevice::deliverNotification(const QUuid& uuid, const QByteArray& value)
{
    if (uuid == ZUVE_TELE_UUID)
        simLog(QStringLiteral("telemetry ") + QString::fromUtf8(value));
    // When the puck lists an identifier twice, the last one listed is the one that notifies.
    for (auto path = m_gattPaths.crbegin(); path != m_gattPaths.crend(); ++path) {
        const auto characteristic = m_characteristics.constFind(*path);
        if (characteristic != m_characteristics.cend() && characteristic->gatt.uuid == uuid) {
            // A client sees this as a PropertiesChanged signal on Value, which is how BlueZ
            // delivers notifications over D-Bus.
            m_tree.setProperty(*path, GATT_CHARACTERISTIC_INTERFACE, QStringLiteral("Value"), value);
            return;
        }
    }
}

} // namespace zd::pucksim
