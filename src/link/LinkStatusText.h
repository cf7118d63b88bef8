#pragma once

#include "Central.h"
#include "LinkRecords.h"

#include <QString>

#include <optional>

namespace zd {

class BluetoothManager;

// The one line that says where the link stands, for every view that shows it: why Bluetooth
// cannot be used, what the last attempt to reach a puck failed on, or the state's own summary.
// A state line must never say "Ready." when the user's last action failed.
struct LinkStatusText {
    QString text;
    bool isProblem = false; // shown so that it reads as a warning, not as a footnote

    friend bool operator==(const LinkStatusText&, const LinkStatusText&) = default;
};

// Why Bluetooth cannot be used, in words a user acts on; none when it can.
std::optional<QString> availabilityProblem(BluetoothAvailability availability);

LinkStatusText linkStatusText(const LinkState& state, BluetoothAvailability availability,
                              const std::optional<QString>& linkProblem);
LinkStatusText linkStatusText(const BluetoothManager& bt);

} // namespace zd
