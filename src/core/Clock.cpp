/*
 * Turns a delay into coroutine waits and Qt single-shot timers. sleep resumes its waiter from the
 * timer or from the stop request, whichever comes. SystemClock supplies UTC time and precise
 * timers.
 */
#include "Clock.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace zd {

Waiter<Done> Clock::sleep(double seconds, StopSource stop, QObject* context)
{
    Waiter<Done> waiter;
    after(seconds, context, [waiter]() mutable { waiter.resume({}); });
    QPointer<QObject> guard(context);
    // A QPointer reads null both without a context and after the context is destroyed; `bound`
    // tells the two apart.
    const bool bound = context != nullptr;
    stop.onStop([waiter, guard, bound]() mutable {
        if (!bound || guard)
            waiter.resume({});
    });
    return waiter;
}

double Clock::secondsSince(const QDateTime& past) const
{
    return double(past.msecsTo(now())) / 1000.0;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::after(double seconds, QObject* context, std::function<void()> step)
{
    // Rounds to milliseconds and clamps to zero: 1.2345 s gives 1235 ms, and a negative delay
    // fires at once.
    const auto ms = std::chrono::milliseconds(std::max<qint64>(0, std::llround(seconds * 1000.0)));
    // Without a context, the clock itself owns the timer.
    QTimer::singleShot(ms, Qt::PreciseTimer, context ? context : this, std::move(step));
}

} // namespace zd
