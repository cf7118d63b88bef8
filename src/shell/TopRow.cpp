#include "TopRow.h"

#include "live/WorldClocks.h"

#include <algorithm>

namespace zd {

TopRowPlan planTopRow(int windowWidth, int clocksLeft, int controlsWidth, int chipLeast, int clocks)
{
    const int reserve = controlsWidth + TopRowGap;
    const int chipEnd = windowWidth - reserve;
    const int room = std::max(0, chipEnd - chipLeast - TopRowGap - clocksLeft);
    const int taken = WorldClocks::widthTaken(room, clocks);
    const int chipLeft = taken > 0 ? clocksLeft + taken + TopRowGap : clocksLeft;
    return {reserve, taken, std::max(chipLeast, chipEnd - chipLeft)};
}

} // namespace zd
