/*
 * Plans the window's top line in two passes: the clocks are fitted first, against the room left
 * beside the widest the trailing controls can be, then the chip gets what lies between the clocks'
 * end and the controls as they are now, at the richest detail that fits.
 */
#include "TopRow.h"

#include <algorithm>

namespace zd {

ClockRowFit fitClocks(int room, int zones)
{
    // Clocks are dropped last. E.g. room 505 with five zones: 5×114 fits at no spacing, and
    // (505−8)/5 = 99 is under 100, so four clocks at 114 with spacing 8 (480 wide) are chosen.
    for (int count = zones; count > 0; --count) {
        for (int spacing = ClockRowFit::WidestSpacing; spacing >= ClockRowFit::NarrowestSpacing; --spacing) {
            const ClockRowFit fit{count, ClockRowFit::WidestCell, spacing};
            if (fit.width() <= room)
                return fit;
        }
        const int gaps = (count - 1) * ClockRowFit::NarrowestSpacing;
        const int cell = (room - gaps) / count;
        if (cell >= ClockRowFit::NarrowestCell)
            return {count, std::min(cell, int(ClockRowFit::WidestCell)), ClockRowFit::NarrowestSpacing};
    }
    return {0, ClockRowFit::WidestCell, ClockRowFit::WidestSpacing};
}

TopRowPlan planTopRow(const TopRowInput& in)
{
    TopRowPlan plan;
    const int stableRoom = in.windowWidth - in.widestControlsWidth - TopRowGap - in.clocksLeft;
    plan.clocks = fitClocks(stableRoom, in.zones);

    plan.chipReserve = in.controlsWidth + TopRowGap;
    const int chipLeft = in.clocksLeft + (plan.clocks.count > 0 ? plan.clocks.width() + TopRowGap : 0);
    plan.chipRoom = std::max(0, in.windowWidth - plan.chipReserve - chipLeft);
    if (plan.chipRoom >= in.chip.fullLeast)
        plan.chipDetail = ChipDetail::Full;
    else if (plan.chipRoom >= in.chip.words)
        plan.chipDetail = ChipDetail::Words;
    else if (plan.chipRoom >= in.chip.dot)
        plan.chipDetail = ChipDetail::Dot;
    else
        plan.chipDetail = ChipDetail::Hidden;
    return plan;
}

} // namespace zd
