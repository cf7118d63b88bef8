#include "TopRow.h"

#include <algorithm>

namespace zd {

TopRowPlan planTopRow(int windowWidth, int clocksLeft, int controlsWidth, int chipWidth)
{
    const int reserve = controlsWidth + TopRowGap;
    const int chipLeft = windowWidth - reserve - chipWidth;
    return {reserve, std::max(0, chipLeft - TopRowGap - clocksLeft)};
}

} // namespace zd
