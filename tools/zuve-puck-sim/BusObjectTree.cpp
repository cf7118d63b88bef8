/*
 * Serves a BlueZ-style D-Bus object tree from in-memory maps. Objects are path to interface to
 * property maps; addObject, removeObject and changeProperties edit them and announce each edit
 * with ObjectManager or Properties signals. Incoming calls arrive through handleMessage:
 * Properties calls are answered straight from the maps, GetManagedObjects at the root returns the
 * whole tree, and any other method goes to a handler registered per "interface.method", which
 * replies through reply or fail whenever it chooses. attach must be called for anything to be
 * served.
 */
#include "BusObjectTree.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace zd::pucksim {

using namespace bluez;

namespace {
const QString INTROSPECTABLE = QStringLiteral("org.freedesktop.DBus.Introspectable");

// Joins the two names with a dot: key("a.B", "C") gives "a.B.C".
QString key(const QString& interface, const QString& member)
{
    return interface + QLatin1Char('.') + member;
}
} // namespace

BusObjectTree::BusObjectTree(QDBusConnection bus, QObject* parent) : QDBusVirtualObject(parent), m_bus(std::move(bus)) {}

bool BusObjectTree::attach()
{
    // SubPath delivers calls for "/" and every path below it to this one object.
    return m_bus.registerVirtualObject(ROOT_PATH, this, QDBusConnection::SubPath);
}

void BusObjectTree::addObject(const QString& path, const InterfaceMap& interfaces)
{
    // A path that already exists has its interfaces replaced, and InterfacesAdded is still sent.
    m_objects.insert(path, interfaces);
    emitSignal(ROOT_PATH, OBJECT_MANAGER_INTERFACE, QStringLiteral("InterfacesAdded"),
               {QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(interfaces)});
}

void BusObjectTree::removeObject(const QString& path)
{
    const InterfaceMap interfaces = m_objects.take(path);
    // An unknown path gives an empty map, so nothing is announced for it.
    if (interfaces.isEmpty())
        return;
    emitSignal(ROOT_PATH, OBJECT_MANAGER_INTERFACE, QStringLiteral("InterfacesRemoved"),
               {QVariant::fromValue(QDBusObjectPath(path)), QStringList(interfaces.keys())});
}

QVariant BusObjectTree::property(const QString& path, const QString& interface, const QString& name) const
{
    // Each missing level gives an empty value, so an unknown path, interface or property yields an
    // invalid QVariant.
    return m_objects.value(path).value(interface).value(name);
}

void BusObjectTree::changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated)
{
    const auto object = m_objects.find(path);
    // A change to an unknown path or interface is dropped without a signal.
    if (object == m_objects.end() || !object->contains(interface))
        return;
    QVariantMap& properties = (*object)[interface];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties.insert(it.key(), it.value());
    for (const QString& name : invalidated)
        properties.remove(name);
    // Sent on the object's own path with the interface, the changed values and the invalidated
    // names.
    emitSignal(path, PROPERTIES_INTERFACE, QStringLiteral("PropertiesChanged"),
               {interface, changed, invalidated});
}

void BusObjectTree::onMethod(const QString& interface, const QString& method, Handler handler)
{
    // One handler serves every object that has the interface; registering again for the same key
    // replaces it.
    m_handlers.insert(key(interface, method), std::move(handler));
}

void BusObjectTree::onSet(const QString& interface, const QString& property, Setter setter)
{
    m_setters.insert(key(interface, property), std::move(setter));
}

void BusObjectTree::emitSignal(const QString& path, const QString& interface, const QString& name,
                               const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    m_bus.send(signal);
}

void BusObjectTree::reply(const QDBusMessage& call, const QVariantList& arguments)
{
    m_bus.send(call.createReply(arguments));
}

void BusObjectTree::fail(const QDBusMessage& call, const QString& errorName, const QString& text)
{
    m_bus.send(call.createErrorReply(errorName, text));
}

bool BusObjectTree::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const QString interface = message.interface();
    // Returning false leaves the call to QtDBus.
    if (interface == INTROSPECTABLE)
        return false; // QtDBus answers it through introspect()
    // Properties calls are taken on every path, whether or not an object exists there.
    if (interface == PROPERTIES_INTERFACE) {
        serveProperties(message);
        return true;
    }
    // GetManagedObjects is answered only at the root; elsewhere it falls through to the handler
    // lookup.
    if (interface == OBJECT_MANAGER_INTERFACE && message.member() == QLatin1String("GetManagedObjects")
        && message.path() == ROOT_PATH) {
        ManagedObjects objects;
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
            objects.insert(QDBusObjectPath(it.key()), it.value());
        reply(message, {QVariant::fromValue(objects)});
        return true;
    }
    const auto object = m_objects.constFind(message.path());
    if (object == m_objects.cend()) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
             QStringLiteral("No such object: ") + message.path());
        return true;
    }
    const auto handler = m_handlers.constFind(key(interface, message.member()));
    // Needs both: the object must carry the interface and a handler must be registered for the
    // method.
    if (!object->contains(interface) || handler == m_handlers.cend()) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
             QStringLiteral("No method %1 on %2").arg(key(interface, message.member()), message.path()));
        return true;
    }
    (*handler)(message);
    // Returns true even when the handler has not replied yet, which lets a reply come late or not
    // at all.
    return true;
}

void BusObjectTree::serveProperties(const QDBusMessage& call)
{
    const QVariantList arguments = call.arguments();
    // A missing argument reads as an empty name, which no object has, so the call gets
    // UnknownInterface.
    const QString interface = arguments.value(0).toString();
    const auto object = m_objects.constFind(call.path());
    if (object == m_objects.cend() || !object->contains(interface)) {
        fail(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
             QStringLiteral("No interface %1 on %2").arg(interface, call.path()));
        return;
    }
    const QVariantMap& properties = (*object)[interface];
    const QString member = call.member();
    if (member == QLatin1String("GetAll")) {
        reply(call, {properties});
        return;
    }
    const QString name = arguments.value(1).toString();
    if (member == QLatin1String("Get")) {
        if (!properties.contains(name))
            fail(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), QStringLiteral("No property ") + name);
        else
            reply(call, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
        return;
    }
    if (member == QLatin1String("Set")) {
        // Without a registered setter a property is read-only, even when it exists.
        const auto setter = m_setters.constFind(key(interface, name));
        if (setter == m_setters.cend()) {
            fail(call, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), QStringLiteral("Read-only: ") + name);
            return;
        }
        // Set's value arrives wrapped in a D-Bus variant and is unwrapped before the setter sees
        // it.
        const QVariant value = qdbus_cast<QDBusVariant>(arguments.value(2)).variant();
        // The value is not stored here; an accepting setter has to update the tree itself, for
        // instance with setProperty.
        if (const auto refusal = (*setter)(call.path(), value))
            fail(call, refusal->first, refusal->second);
        else
            reply(call);
        return;
    }
    fail(call, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("No method ") + member);
}

QString BusObjectTree::introspect(const QString& path) const
{
    QString xml;
    // Only interface names are listed, with no members; the root also lists ObjectManager, which
    // has no entry in the maps.
    const auto object = m_objects.constFind(path);
    if (object != m_objects.cend())
        for (auto it = object->cbegin(); it != object->cend(); ++it)
            xml += QStringLiteral("<interface name=\"%1\"/>").arg(it.key());
    if (path == ROOT_PATH)
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(OBJECT_MANAGER_INTERFACE);
    return xml;
}

} // namespace zd::pucksim
