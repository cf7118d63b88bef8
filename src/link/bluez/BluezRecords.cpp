#include "BluezRecords.h"

#include <array>
#include <utility>

namespace zd::bluez {

namespace {
using namespace CharacteristicProperty;

const std::array<std::pair<quint32, QLatin1String>, 8> FLAG_NAMES{{
    {Broadcast, QLatin1String("broadcast")},
    {Read, QLatin1String("read")},
    {WriteWithoutResponse, QLatin1String("write-without-response")},
    {Write, QLatin1String("write")},
    {Notify, QLatin1String("notify")},
    {Indicate, QLatin1String("indicate")},
    {AuthenticatedSignedWrites, QLatin1String("authenticated-signed-writes")},
    {ExtendedProperties, QLatin1String("extended-properties")},
}};

// Our own namespace for the derived identifiers; changing it would give every puck a new one.
const QUuid PERIPHERAL_NAMESPACE{"3C9D2E4B-6F1A-5B08-9E7D-41A2C8F05B6D"};
} // namespace

PeripheralId peripheralIdFor(const QString& adapterAddress, const QString& deviceAddress)
{
    return QUuid::createUuidV5(PERIPHERAL_NAMESPACE, adapterAddress.toUpper() + QLatin1Char('/') + deviceAddress.toUpper());
}

quint32 propertyBitsFromFlags(const QStringList& flags)
{
    quint32 bits = 0;
    for (const auto& [bit, name] : FLAG_NAMES)
        if (flags.contains(name))
            bits |= bit;
    return bits;
}

QStringList flagsFromPropertyBits(quint32 bits)
{
    QStringList flags;
    for (const auto& [bit, name] : FLAG_NAMES)
        if (bits & bit)
            flags.append(name);
    return flags;
}

QList<QUuid> uuidsFromStrings(const QStringList& texts)
{
    QList<QUuid> uuids;
    for (const QString& text : texts) {
        const QUuid uuid = QUuid::fromString(text);
        if (!uuid.isNull())
            uuids.append(uuid);
    }
    return uuids;
}

std::optional<Advertisement> advertisementFrom(const PeripheralId& peripheral, const QVariantMap& device)
{
    const auto rssi = device.constFind(QStringLiteral("RSSI"));
    if (rssi == device.cend())
        return std::nullopt;
    Advertisement advertisement;
    advertisement.peripheral = peripheral;
    // BlueZ folds the advertised local name into Name; it is also the only name it knows.
    if (const auto name = device.constFind(QStringLiteral("Name")); name != device.cend()) {
        advertisement.localName = name->toString();
        advertisement.peripheralName = name->toString();
    }
    advertisement.serviceUuids = uuidsFromStrings(device.value(QStringLiteral("UUIDs")).toStringList());
    advertisement.rssi = rssi->toInt();
    return advertisement;
}

QString describe(const QDBusError& error)
{
    return error.message().isEmpty() ? error.name() : error.message();
}

} // namespace zd::bluez
