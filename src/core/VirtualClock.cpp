/*
 * Keeps virtual time as nanoseconds since a start moment and, when a test advances it, runs the
 * scheduled steps in due order, draining main-thread work between them.
 */
#include "VirtualClock.h"

#include "MainThread.h"

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
std::int64_t toNs(double seconds)
{
    // A negative delay counts as zero, so a step is never due before now; for example, 0.0015 s
    // becomes 1 500 000 ns.
    return std::max<std::int64_t>(0, std::llround(seconds * 1e9));
}
} // namespace

VirtualClock::VirtualClock(QDateTime start, QObject* parent) : Clock(parent), m_start(std::move(start)) {}

QDateTime VirtualClock::now() const
{
    return m_start.addMSecs(m_nowNs / 1'000'000);
}

void VirtualClock::after(double seconds, QObject* context, std::function<void()> step)
{
    m_steps.push_back({m_nowNs + toNs(seconds), m_nextOrder++, context != nullptr, context, std::move(step)});
}

void VirtualClock::settle()
{
    runPendingSteps();
}

void VirtualClock::advance(double seconds)
{
    const std::int64_t target = m_nowNs + toNs(seconds);
    runPendingSteps();
    for (;;) {
        auto next = std::min_element(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) {
            return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.order < b.order;
        });
        if (next == m_steps.end() || next->dueNs > target)
            break;
        Step step = std::move(*next);
        m_steps.erase(next);
        m_nowNs = std::max(m_nowNs, step.dueNs);
        // A step whose context was given but has since been destroyed is dropped, while a step
        // scheduled without a context always runs.
        if (!step.hasContext || step.context)
            step.run();
        runPendingSteps();
    }
    m_nowNs = target;
    runPendingSteps();
}

} // namespace zd
