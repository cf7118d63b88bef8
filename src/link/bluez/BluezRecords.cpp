/*
 * Converts between BlueZ's D-Bus values and the link's records. It derives a lasting peripheral
 * identifier from the adapter and device addresses, maps GATT characteristic flag strings to
 * property bits and back through one table, and parses UUID lists. advertisementFrom builds an
 * advertisement from a device's property map, and failureReason turns D-Bus errors into short
 * phrases while failureDetail keeps the full text. Every function is stateless apart from
 * failureReason's lookup table, built once on first use.
 */
#include "BluezRecords.h"

#include <QHash>

#include <array>
#include <utility>

namespace zd::bluez {

namespace {
using namespace CharacteristicProperty;

// One table drives both directions, so a flag missing here is ignored when parsing and never
// produced when formatting; its order is the order of the produced list.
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
    // A name-based (version 5) UUID of the upper-cased "adapter/device" pair: the same pair gives
    // the same id on every run whatever the letter case, while the same device seen through
    // another adapter gets a different id.
    return QUuid::createUuidV5(PERIPHERAL_NAMESPACE, adapterAddress.toUpper() + QLatin1Char('/') + deviceAddress.toUpper());
}

quint32 propertyBitsFromFlags(const QStringList& flags)
{
    quint32 bits = 0;
    // Names match exactly; unknown flags are ignored and duplicates set the same bit again, e.g.
    // {"read", "notify", "read"} gives Read | Notify.
    for (const auto& [bit, name] : FLAG_NAMES)
        if (flags.contains(name))
            bits |= bit;
    return bits;
}

QStringList flagsFromPropertyBits(quint32 bits)
{
    QStringList flags;
    // Bits without a table entry are dropped, so a round trip through the two functions keeps only
    // the known flags.
    for (const auto& [bit, name] : FLAG_NAMES)
        if (bits & bit)
            flags.append(name);
    return flags;
}

QList<QUuid> uuidsFromStrings(const QStringList& texts)
{
    QList<QUuid> uuids;
    for (const QString& text : texts) {
        // Text that doesn't parse gives a null UUID and is skipped, so the result can be shorter
        // than the input.
        const QUuid uuid = QUuid::fromString(text);
        if (!uuid.isNull())
            uuids.append(uuid);
    }
    return uuids;
}

std::optional<Advertisement> advertisementFrom(const PeripheralId& peripheral, const QVariantMap& device)
{
    // Without RSSI the function returns nothing; with it, Name and UUIDs are optional and read as
    // empty when absent.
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
    // toInt gives 0 if the stored RSSI cannot convert to an integer.
    advertisement.rssi = rssi->toInt();
    return advertisement;
}

QString failureReason(const QDBusError& error)
{
    // Several error names share one phrase, so callers can't tell them apart from the reason
    // alone.
    static const QHash<QString, QString> reasons{
        // libdbus gives up on a call after its time-out (25 s) with a long generic text.
        {QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QStringLiteral("no reply from the puck")},
        {QStringLiteral("org.freedesktop.DBus.Error.Timeout"), QStringLiteral("no reply from the puck")},
        {QStringLiteral("org.freedesktop.DBus.Error.TimedOut"), QStringLiteral("no reply from the puck")},
        // BlueZ takes a device's GATT objects away when its link ends.
        {QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), QStringLiteral("not connected")},
        {QStringLiteral("org.bluez.Error.NotConnected"), QStringLiteral("not connected")},
        {QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"), QStringLiteral("Bluetooth service not running")},
        {QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"), QStringLiteral("Bluetooth service not running")},
        {QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), QStringLiteral("Bluetooth service not reachable")},
        {QStringLiteral("org.freedesktop.DBus.Error.NoServer"), QStringLiteral("Bluetooth service not reachable")},
        {QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not allowed to use Bluetooth")},
        {QStringLiteral("org.bluez.Error.NotAuthorized"), QStringLiteral("not allowed to use Bluetooth")},
        {QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Bluetooth is off")},
        {QStringLiteral("org.bluez.Error.InProgress"), QStringLiteral("busy, try again")},
        {QStringLiteral("org.bluez.Error.DoesNotExist"), QStringLiteral("puck not found")},
        {QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("not permitted by the puck")},
        {QStringLiteral("org.bluez.Error.NotSupported"), QStringLiteral("not supported by the puck")},
        {QStringLiteral("org.bluez.Error.InvalidValueLength"), QStringLiteral("too long for the puck")},
        {QStringLiteral("org.bluez.Error.ConnectionAttemptFailed"), QStringLiteral("connection attempt failed")},
        {QStringLiteral("org.bluez.Error.AuthenticationFailed"), QStringLiteral("pairing failed")},
        {QStringLiteral("org.bluez.Error.AuthenticationCanceled"), QStringLiteral("pairing failed")},
        {QStringLiteral("org.bluez.Error.AuthenticationRejected"), QStringLiteral("pairing failed")},
        {QStringLiteral("org.bluez.Error.AuthenticationTimeout"), QStringLiteral("pairing failed")},
    };
    // A known name wins over whatever message came with it.
    if (const auto known = reasons.constFind(error.name()); known != reasons.cend())
        return *known;
    // Otherwise the first message line, trimmed; if that is empty, the last dotted part of the
    // name, e.g. org.bluez.Error.Failed gives "Failed".
    const QString words = error.message().section(QLatin1Char('\n'), 0, 0).trimmed();
    return words.isEmpty() ? error.name().section(QLatin1Char('.'), -1) : words;
}

QString failureDetail(const QDBusError& error)
{
    // Unlike failureReason, keeps the full name and every line of the message.
    return error.name() + QStringLiteral(": ") + error.message();
}

} // namespace zd::bluez
