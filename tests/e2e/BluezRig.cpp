#include "BluezRig.h"

#include "StandInAdapter.h"

#include "link/bluez/BluezDBus.h"
#include "link/bluez/BluezRecords.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

using zd::pucksim::StandInAdapter;

namespace {
QDBusMessage callBluez(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(zd::bluez::SERVICE, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message);
}
} // namespace

bool BluezRig::startBus(QString* why)
{
    // With --print-address the daemon writes its address as its first line. Waiting for a newline
    // means that whole line has arrived. If the daemon exits or stays silent for the default
    // timeout, the start fails.
    if (!m_daemon.start(QStringLiteral(ZD_DBUS_DAEMON), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                        QStringLiteral("--print-address")})
        || !m_daemon.waitForOutput(QStringLiteral("\n"))) {
        *why = QStringLiteral("dbus-daemon did not start: ") + m_daemon.output();
        return false;
    }
    // Only the first line is the address; anything the daemon prints after it is dropped.
    m_address = m_daemon.output().section(QLatin1Char('\n'), 0, 0).trimmed();
    // This must be set before the first systemBus() call, because Qt reads it when it opens that
    // connection.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    // Had anything opened the system bus before, that connection would still be the machine's:
    // the bus's identifier, asked over the system bus and over the private address, tells.
    auto busId = [](QDBusConnection bus) {
        return bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")))
            .arguments()
            .value(0)
            .toString();
    };
    // A throwaway named connection straight to the private address gives the reference identifier.
    // It is disconnected at once, so only the systemBus() connection stays open.
    const QString privateId = busId(QDBusConnection::connectToBus(m_address, QStringLiteral("zd-rig-check")));
    QDBusConnection::disconnectFromBus(QStringLiteral("zd-rig-check"));
    // An empty private identifier also fails, so two failed GetId calls that both return empty
    // strings never count as a match.
    if (privateId.isEmpty() || busId(QDBusConnection::systemBus()) != privateId) {
        *why = QStringLiteral("the system bus is not the private bus at ") + m_address;
        return false;
    }
    return true;
}

bool BluezRig::startSim(const QStringList& arguments)
{
    // --bus hands the simulator the private address, and the caller's options follow it. Readiness
    // means the simulator has printed its ready line, not merely that the process started.
    return m_sim.start(QStringLiteral(ZD_PUCK_SIM), QStringList{QStringLiteral("--bus"), m_address} + arguments)
           && m_sim.waitForOutput(QStringLiteral("[sim] ready"));
}

QStringList BluezRig::simLog()
{
    // output() first appends whatever arrived since the last read. Empty lines are skipped, so
    // each entry is one logged action.
    return m_sim.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool BluezRig::setPowered(bool powered)
{
    // This is the standard Properties.Set call on the adapter. The bool is wrapped in QDBusVariant
    // so it goes over the wire as the variant that Set's signature takes.
    const QDBusMessage reply = callBluez(StandInAdapter::PATH, zd::bluez::PROPERTIES_INTERFACE, QStringLiteral("Set"),
                                         {zd::bluez::ADAPTER_INTERFACE, QStringLiteral("Powered"),
                                          QVariant::fromValue(QDBusVariant(powered))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool BluezRig::removeDevice(int index)
{
    // RemoveDevice takes an object path, so the path string is wrapped as QDBusObjectPath instead
    // of being sent as a plain string.
    const QDBusMessage reply = callBluez(StandInAdapter::PATH, zd::bluez::ADAPTER_INTERFACE, QStringLiteral("RemoveDevice"),
                                         {QVariant::fromValue(QDBusObjectPath(devicePath(index)))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool BluezRig::plugAdapter(bool plugged)
{
    const QDBusMessage reply = callBluez(StandInAdapter::CONTROL_PATH, StandInAdapter::CONTROL_INTERFACE,
                                         plugged ? QStringLiteral("PlugAdapter") : QStringLiteral("UnplugAdapter"), {});
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString BluezRig::devicePath(int index)
{
    // The device object is named after its address with colons turned into underscores. For
    // example, AA:BB:CC:DD:EE:FF becomes <adapter path>/dev_AA_BB_CC_DD_EE_FF.
    return StandInAdapter::PATH + QStringLiteral("/dev_") + StandInAdapter::deviceAddress(index).replace(QLatin1Char(':'), QLatin1Char('_'));
}

zd::PeripheralId BluezRig::peripheralId(int index)
{
    return zd::bluez::peripheralIdFor(StandInAdapter::ADDRESS, StandInAdapter::deviceAddress(index));
}
