#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace zd::bluez {

// The names of BlueZ's D-Bus API that the central uses and the stand-in BlueZ serves.
inline const QString SERVICE = QStringLiteral("org.bluez");
inline const QString ADAPTER_INTERFACE = QStringLiteral("org.bluez.Adapter1");
inline const QString DEVICE_INTERFACE = QStringLiteral("org.bluez.Device1");
inline const QString GATT_SERVICE_INTERFACE = QStringLiteral("org.bluez.GattService1");
inline const QString GATT_CHARACTERISTIC_INTERFACE = QStringLiteral("org.bluez.GattCharacteristic1");
inline const QString OBJECT_MANAGER_INTERFACE = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString PROPERTIES_INTERFACE = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString ROOT_PATH = QStringLiteral("/");

// ObjectManager's shapes: a{sa{sv}} for one object, a{oa{sa{sv}}} for the whole tree.
using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Makes the nested maps known to QtDBus; safe to call more than once.
void registerDBusTypes();

} // namespace zd::bluez

Q_DECLARE_METATYPE(zd::bluez::InterfaceMap)
Q_DECLARE_METATYPE(zd::bluez::ManagedObjects)
