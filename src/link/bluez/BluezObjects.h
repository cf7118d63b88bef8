#pragma once

#include "BluezDBus.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zd::bluez {

// The central's copy of BlueZ's object tree: every object with its interfaces and their
// properties, kept current from GetManagedObjects, InterfacesAdded/Removed and PropertiesChanged.
class BluezObjects {
public:
    void reset(const ManagedObjects& objects);
    void clear() { m_objects.clear(); }

    void addInterfaces(const QString& path, const InterfaceMap& interfaces);
    void removeInterfaces(const QString& path, const QStringList& interfaces);
    // Applies one PropertiesChanged; an object or interface not known yet is left alone (the
    // next full load brings it).
    void changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                          const QStringList& invalidated);

    bool has(const QString& path, const QString& interface) const;
    QVariantMap properties(const QString& path, const QString& interface) const;
    QVariant property(const QString& path, const QString& interface, const QString& name) const;

    // The first object with `interface`, by path (hci0 before hci1).
    std::optional<QString> first(const QString& interface) const;
    // The objects with `interface` below `parent`, in path order, which for BlueZ's GATT objects
    // is handle order.
    QStringList below(const QString& parent, const QString& interface) const;

private:
    QMap<QString, InterfaceMap> m_objects;
};

} // namespace zd::bluez
