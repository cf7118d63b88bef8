/*
 * Turns a LinkState into text. summary builds fixed English for the log, and shownSummary the same
 * wording through Qt translation under the "Link" context. deviceName gives the carried puck's
 * name or nothing.
 */
#include "LinkRecords.h"

#include <QCoreApplication>

namespace zd {

std::optional<QString> LinkState::deviceName() const
{
    // Unlike the summaries, which use an empty name, this returns none when no device is carried.
    if (!m_device)
        return std::nullopt;
    return m_device->name;
}

QString LinkState::summary() const
{
    // Only selected, connecting, discovering and connected build a state with a device; the other
    // kinds never use name.
    const QString name = m_device ? m_device->name : QString();
    switch (m_kind) {
    case Kind::Selected: return QStringLiteral("Selected ") + name;
    case Kind::Connecting: return QStringLiteral("Connecting to ") + name + QStringLiteral("…");
    case Kind::Discovering: return QStringLiteral("Discovering services on ") + name + QStringLiteral("…");
    case Kind::Connected: return QStringLiteral("Connected to ") + name;
    case Kind::Idle: return QStringLiteral("Ready.");
    case Kind::BluetoothOff: return QStringLiteral("Bluetooth is off.");
    case Kind::BluetoothUnavailable: return QStringLiteral("Bluetooth unavailable.");
    case Kind::Scanning: return QStringLiteral("Scanning…");
    case Kind::Disconnecting: return QStringLiteral("Disconnecting…");
    }
    // Every Kind returns inside the switch, so falling out of it is marked impossible.
    Q_UNREACHABLE();
}

QString LinkState::shownSummary() const
{
    const QString name = m_device ? m_device->name : QString();
    switch (m_kind) {
    // Translators see %1, and arg puts the name in after translation, so the name itself is never
    // translated.
    case Kind::Selected: return QCoreApplication::translate("Link", "Selected %1").arg(name);
    case Kind::Connecting: return QCoreApplication::translate("Link", "Connecting to %1…").arg(name);
    case Kind::Discovering: return QCoreApplication::translate("Link", "Discovering services on %1…").arg(name);
    case Kind::Connected: return QCoreApplication::translate("Link", "Connected to %1").arg(name);
    case Kind::Idle: return QCoreApplication::translate("Link", "Ready.");
    case Kind::BluetoothOff: return QCoreApplication::translate("Link", "Bluetooth is off.");
    case Kind::BluetoothUnavailable: return QCoreApplication::translate("Link", "Bluetooth unavailable.");
    case Kind::Scanning: return QCoreApplication::translate("Link", "Scanning…");
    case Kind::Disconnecting: return QCoreApplication::translate("Link", "Disconnecting…");
    }
    Q_UNREACHABLE();
}

} // namespace zd
