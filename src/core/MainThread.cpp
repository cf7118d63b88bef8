#include "MainThread.h"

namespace zd {

std::atomic<int>& detail::pendingDeferredSteps()
{
    static std::atomic<int> count{0};
    return count;
}

void runPendingSteps()
{
    // A step that keeps deferring new steps forever would never let this return; such a loop is a
    // bug in the caller, so give up after a generous bound instead of hanging a test run.
    constexpr int maxRounds = 1'000'000;
    for (int round = 0; round < maxRounds && detail::pendingDeferredSteps().load() > 0; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace zd
