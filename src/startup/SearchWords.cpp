#include "SearchWords.h"

#include "link/LinkStatusText.h"

namespace zd::reveal {

SearchWords searchWords(BluetoothAvailability availability, int liveDevices, bool searchedLong)
{
    // The stack's own answer comes first: pucks listed while it is gone are a link still in use.
    if (const std::optional<QString> problem = availabilityProblem(availability))
        return {problem->toLower(), liveDevices > 0 ? QString() : problem->toUpper(), false, true};
    if (liveDevices > 0) {
        const QString count = QString::number(liveDevices) + QStringLiteral(" puck")
                              + (liveDevices == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" detected — select");
        return {count, {}, false, false};
    }
    if (availability == BluetoothAvailability::Checking)
        return {QStringLiteral("checking bluetooth..."), QStringLiteral("CHECKING BLUETOOTH…"), true, false};
    if (searchedLong)
        return {QStringLiteral("no puck found yet — still scanning..."), QStringLiteral("NO PUCK FOUND YET · STILL SCANNING…"),
                true, false};
    return {QStringLiteral("scanning for your puck..."), QStringLiteral("SCANNING FOR PUCKS…"), true, false};
}

bool offersContinue(BluetoothAvailability availability, int liveDevices, bool phaseLong)
{
    if (availabilityProblem(availability))
        return true;
    return phaseLong && liveDevices == 0;
}

} // namespace zd::reveal
