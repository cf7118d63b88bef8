#pragma once

#include "link/bluez/BluezDBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMap>

#include <functional>

namespace zd::pucksim {

// A tree of D-Bus objects served the way BlueZ serves its own: every object's interfaces and
// properties are plain data, announced through ObjectManager (InterfacesAdded/Removed) and
// Properties (Get, GetAll, Set, PropertiesChanged). Methods go to handlers, which answer
// whenever they are ready, so replies can come late or never, as a radio's do.
class BusObjectTree final : public QDBusVirtualObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QDBusMessage& call)>;
    // Gives the D-Bus error name and text that refuse the new value, or nothing to accept it.
    using Setter = std::function<std::optional<std::pair<QString, QString>>(const QString& path, const QVariant& value)>;

    explicit BusObjectTree(QDBusConnection bus, QObject* parent = nullptr);

    // Serves the whole tree from "/" on the bus.
    bool attach();

    void addObject(const QString& path, const bluez::InterfaceMap& interfaces);
    void removeObject(const QString& path);
    bool exists(const QString& path) const { return m_objects.contains(path); }

    QVariant property(const QString& path, const QString& interface, const QString& name) const;
    // Announces every change it is given, even to an equal value: a notification that repeats the
    // last value is still a notification.
    void changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                          const QStringList& invalidated = {});
    void setProperty(const QString& path, const QString& interface, const QString& name, const QVariant& value)
    {
        changeProperties(path, interface, {{name, value}});
    }

    void onMethod(const QString& interface, const QString& method, Handler handler);
    void onSet(const QString& interface, const QString& property, Setter setter);

    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments);
    void reply(const QDBusMessage& call, const QVariantList& arguments = {});
    void fail(const QDBusMessage& call, const QString& errorName, const QString& text);

    QDBusConnection& bus() { return m_bus; }

    // QDBusVirtualObject
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    void serveProperties(const QDBusMessage& call);

    QDBusConnection m_bus;
    QMap<QString, bluez::InterfaceMap> m_objects;
    QHash<QString, Handler> m_handlers; // by "interface.method"
    QHash<QString, Setter> m_setters;   // by "interface.property"
};

} // namespace zd::pucksim
