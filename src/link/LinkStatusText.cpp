/*
 * Picks the single status line for the link. Priority goes first to a Bluetooth availability
 * problem, then to the last link problem, then to the state's own summary, and problem lines are
 * flagged. The BluetoothManager overload only reads those three inputs from the manager.
 */
#include "LinkStatusText.h"

#include "BluetoothManager.h"

#include <QCoreApplication>

namespace zd {

std::optional<QString> availabilityProblem(BluetoothAvailability availability)
{
    switch (availability) {
    case BluetoothAvailability::StackMissing: return QCoreApplication::translate("Link", "Bluetooth unavailable — BlueZ is not running.");
    case BluetoothAvailability::NoAdapter: return QCoreApplication::translate("Link", "No Bluetooth adapter found.");
    case BluetoothAvailability::PoweredOff: return QCoreApplication::translate("Link", "Bluetooth is off.");
    case BluetoothAvailability::Unauthorized:
        return QCoreApplication::translate("Link", "Bluetooth unavailable — this user may not use BlueZ.");
    // Checking and Ready raise no problem, so the state's summary is shown.
    case BluetoothAvailability::Checking:
    case BluetoothAvailability::Ready: return std::nullopt;
    }
    // Reached only by a value outside the listed enumerators.
    return std::nullopt;
}

LinkStatusText linkStatusText(const LinkState& state, BluetoothAvailability availability,
                              const std::optional<QString>& linkProblem)
{
    // A link that is up (or coming up) says so, whatever was reported before it.
    const bool linkBusy = state.is(LinkState::Kind::Connecting) || state.is(LinkState::Kind::Discovering)
                          || state.is(LinkState::Kind::Connected) || state.is(LinkState::Kind::Disconnecting);
    // A busy link ignores both problems, so "Connecting to …" shows even with Bluetooth reported
    // off.
    if (!linkBusy) {
        if (const std::optional<QString> problem = availabilityProblem(availability))
            return {*problem, true};
        // Only Idle gives way to the link problem; Selected and Scanning still show their own
        // summary.
        if (linkProblem && state.is(LinkState::Kind::Idle))
            return {*linkProblem, true};
    }
    return {state.shownSummary(), false};
}

LinkStatusText linkStatusText(const BluetoothManager& bt)
{
    return linkStatusText(bt.state(), bt.availability(), bt.linkProblem());
}

} // namespace zd
