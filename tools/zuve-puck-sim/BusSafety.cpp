#include "BusSafety.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace zd::pucksim {

namespace {
// Where D-Bus puts the system bus: the fixed default, and the older spelling of the same place.
const QStringList SYSTEM_BUS_SOCKETS{QStringLiteral("/run/dbus/system_bus_socket"),
                                     QStringLiteral("/var/run/dbus/system_bus_socket")};

// Symbolic links resolved where the path exists, "." and ".." folded away where it does not.
QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}
} // namespace

std::optional<QString> refusalFor(const QString& address)
{
    if (address.trimmed().isEmpty())
        return QStringLiteral("no bus given: start a private dbus-daemon and pass its address with --bus "
                              "(or DBUS_SYSTEM_BUS_ADDRESS)");
    QStringList systemSockets;
    for (const QString& socket : SYSTEM_BUS_SOCKETS)
        systemSockets << socket << canonical(socket);
    // An address is a list of "transport:key=value,…" entries; any one of them may be used.
    for (const QString& entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const QString transport = entry.left(colon);
        if (transport != QLatin1String("unix") && transport != QLatin1String("tcp"))
            return QStringLiteral("only unix: and tcp: addresses of a private bus are accepted, not ") + entry;
        for (const QString& pair : entry.mid(colon + 1).split(QLatin1Char(','))) {
            if (!pair.startsWith(QLatin1String("path=")))
                continue;
            // Values in a D-Bus address may be percent-escaped.
            const QString path = QUrl::fromPercentEncoding(pair.mid(5).toUtf8());
            if (systemSockets.contains(canonical(path)))
                return QStringLiteral("refusing to run on the machine's system bus (") + path + QLatin1Char(')');
        }
    }
    return std::nullopt;
}

} // namespace zd::pucksim
