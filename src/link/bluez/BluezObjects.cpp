/*
 * Keeps BlueZ's object tree in a QMap keyed by path string, so iteration and prefix scans run in
 * sorted path order. reset replaces the tree wholesale, the add, remove and change methods patch
 * one object at a time, and the queries only read.
 */
#include "BluezObjects.h"

namespace zd::bluez {

void BluezObjects::reset(const ManagedObjects& objects)
{
    // Clearing first keeps objects missing from the new tree from lingering.
    m_objects.clear();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        m_objects.insert(it.key().path(), it.value());
}

void BluezObjects::addInterfaces(const QString& path, const InterfaceMap& interfaces)
{
    // operator[] creates the entry for an unknown path; an interface already present has its whole
    // property map replaced, not merged.
    InterfaceMap& known = m_objects[path];
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        known.insert(it.key(), it.value());
}

void BluezObjects::removeInterfaces(const QString& path, const QStringList& interfaces)
{
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    for (const QString& interface : interfaces)
        object->remove(interface);
    // An object whose last interface went is dropped rather than kept as an empty entry.
    if (object->isEmpty())
        m_objects.erase(object);
}

void BluezObjects::changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated)
{
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    const auto properties = object->find(interface);
    if (properties == object->end())
        return;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties->insert(it.key(), it.value());
    // Invalidated names run after changed ones, so a name in both ends up removed and reads as an
    // invalid QVariant.
    for (const QString& name : invalidated)
        properties->remove(name);
}

bool BluezObjects::has(const QString& path, const QString& interface) const
{
    const auto object = m_objects.constFind(path);
    return object != m_objects.cend() && object->contains(interface);
}

QVariantMap BluezObjects::properties(const QString& path, const QString& interface) const
{
    // A missing path or interface yields an empty map, so property() needs no existence check.
    return m_objects.value(path).value(interface);
}

QVariant BluezObjects::property(const QString& path, const QString& interface, const QString& name) const
{
    return properties(path, interface).value(name);
}

std::optional<QString> BluezObjects::first(const QString& interface) const
{
    // Key order is string order, so /org/bluez/hci0 wins over /org/bluez/hci1.
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        if (it->contains(interface))
            return it.key();
    return std::nullopt;
}

QStringList BluezObjects::below(const QString& parent, const QString& interface) const
{
    // The slash keeps parent itself and a sibling like .../dev_A1 (for parent .../dev_A) out of
    // the result.
    const QString prefix = parent + QLatin1Char('/');
    QStringList paths;
    // Keys sharing the prefix are contiguous from lowerBound, so the scan stops at the first that
    // doesn't match; descendants at any depth are included.
    for (auto it = m_objects.lowerBound(prefix); it != m_objects.cend() && it.key().startsWith(prefix); ++it)
        if (it->contains(interface))
            paths.append(it.key());
    return paths;
}

} // namespace zd::bluez
