#pragma once

#include "link/Central.h"

#include <QDBusError>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace zd::bluez {

// How what BlueZ publishes becomes what the link understands. Pure functions, so that the
// central and the stand-in BlueZ agree on one mapping and tests can pin it down.

// A peripheral's identifier, derived from the adapter's and the device's addresses (a name-based
// UUID), so that a puck keeps it across scans, runs and BlueZ restarts.
PeripheralId peripheralIdFor(const QString& adapterAddress, const QString& deviceAddress);

// GattCharacteristic1.Flags as the property bits of the characteristic declaration; flags that
// have no bit there (the extended and security ones) are left out.
quint32 propertyBitsFromFlags(const QStringList& flags);
// The flags BlueZ lists for a characteristic with these property bits.
QStringList flagsFromPropertyBits(quint32 bits);

// Service identifiers as BlueZ lists them (128-bit text); anything unreadable is dropped.
QList<QUuid> uuidsFromStrings(const QStringList& texts);

// Device1's properties as one advertisement of `peripheral`. A device BlueZ has no signal
// strength for is not being heard right now, so it gives none.
std::optional<Advertisement> advertisementFrom(const PeripheralId& peripheral, const QVariantMap& device);

// The text a D-Bus error is shown with: its message, or its name when it carries none.
QString describe(const QDBusError& error);

} // namespace zd::bluez
