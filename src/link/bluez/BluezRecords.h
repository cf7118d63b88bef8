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

// What the user is told when a call to BlueZ failed: a short reason they can act on ("no reply
// from the puck", "not connected", …). Where BlueZ only passes on words of its own or the puck's
// (org.bluez.Error.Failed carries the ATT error or the reason a connection failed), those words
// are the reason, first line only; an error with no words at all is named by its last part.
QString failureReason(const QDBusError& error);
// The whole error as D-Bus delivered it, for the log: its name and its full message.
QString failureDetail(const QDBusError& error);

} // namespace zd::bluez
