#pragma once

#include "link/Central.h"

#include <QString>

// What the choosing phase says while it looks for pucks, as plain functions of the link's
// availability, the pucks in range and how long it has looked: never "scanning" while Bluetooth
// cannot be used, and a way on without a puck when none can be found.
namespace zd::reveal {

// Seconds of looking after which the screen says no puck was found and offers to go on without one.
constexpr double SearchPatience = 10.0;
// The choosing header is typed at this pace, from this long after its words began.
constexpr double ChoosingTypeDelay = 0.2;
constexpr double ChoosingTypeInterval = 0.05;

struct SearchWords {
    QString header;         // the typewriter header's whole words
    QString caption;        // the centre's caption; empty while cards are shown
    bool spinner = false;   // only while Bluetooth is actually looking
    bool isProblem = false; // Bluetooth cannot be used: the caption reads as a warning
    friend bool operator==(const SearchWords&, const SearchWords&) = default;
};

// `searchedLong`: the link has been scanning for SearchPatience seconds.
SearchWords searchWords(BluetoothAvailability availability, int liveDevices, bool searchedLong);

// Going on without a puck is offered at once when Bluetooth cannot be used, and once the phase
// has looked for SearchPatience seconds (`phaseLong`) without a puck in range.
bool offersContinue(BluetoothAvailability availability, int liveDevices, bool phaseLong);

// The control's words, which are also its accessible name.
QString continueWithoutPuck();

} // namespace zd::reveal
