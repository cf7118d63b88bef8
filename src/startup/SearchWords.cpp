/*
 * Turns the link's availability, the number of pucks in range and how long the search has run into
 * the choosing phase's words. It also decides when going on without a puck is offered. The
 * functions here keep no state between calls.
 */
#include "SearchWords.h"

#include "link/LinkStatusText.h"

#include <QCoreApplication>

namespace zd::reveal {

SearchWords searchWords(BluetoothAvailability availability, int liveDevices, bool searchedLong)
{
    // The stack's own answer comes first: pucks listed while it is gone are a link still in use.
    if (const std::optional<QString> problem = availabilityProblem(availability))
        return {problem->toLower(), liveDevices > 0 ? QString() : problem->toUpper(), false, true};
    // With pucks in range, the header counts them (3 gives "3 pucks detected — select"). The
    // caption stays empty because the cards are on screen, and there is no spinner.
    if (liveDevices > 0) {
        const QString count = liveDevices == 1 ? QCoreApplication::translate("Startup", "1 puck detected — select")
                                               : QCoreApplication::translate("Startup", "%1 pucks detected — select").arg(liveDevices);
        return {count, {}, false, false};
    }
    if (availability == BluetoothAvailability::Checking)
        return {QCoreApplication::translate("Startup", "checking bluetooth..."), QCoreApplication::translate("Startup", "CHECKING BLUETOOTH…"), true, false};
    if (searchedLong)
        return {QCoreApplication::translate("Startup", "no puck found yet — still scanning..."), QCoreApplication::translate("Startup", "NO PUCK FOUND YET · STILL SCANNING…"),
                true, false};
    return {QCoreApplication::translate("Startup", "scanning for your puck..."), QCoreApplication::translate("Startup", "SCANNING FOR PUCKS…"), true, false};
}

QString continueWithoutPuck()
{
    return QCoreApplication::translate("Startup", "Continue without a puck");
}

bool offersContinue(BluetoothAvailability availability, int liveDevices, bool phaseLong)
{
    // A Bluetooth problem offers the way on at once, even with pucks listed.
    if (availabilityProblem(availability))
        return true;
    // Otherwise the offer waits for the patience to run out with nothing in range, so a single
    // puck in range holds it back.
    return phaseLong && liveDevices == 0;
}

} // namespace zd::reveal
