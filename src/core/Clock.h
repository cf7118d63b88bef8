#pragma once

#include "StopSource.h"
#include "Waiter.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace zd {

// The one source of time for every model: the current date-time, one-shot steps after a delay,
// and sleeps for coroutines. Production runs on the wall clock and QTimer; tests drive a
// VirtualClock so that no test waits for real time.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;

    // Runs `step` on the main thread once `seconds` have passed. A destroyed `context` drops it.
    virtual void after(double seconds, QObject* context, std::function<void()> step) = 0;

    // A wait of `seconds` for a coroutine; it ends early, at once, when `stop` is requested. With
    // a `context`, a wait whose context is destroyed never ends, so the coroutine that belongs to
    // it is not resumed into a dead object. Await it from a named variable (see the README).
    Waiter<Done> sleep(double seconds, StopSource stop = {}, QObject* context = nullptr);

    // Seconds from `past` to now, with millisecond resolution.
    double secondsSince(const QDateTime& past) const;
};

// Wall-clock time and Qt timers.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    QDateTime now() const override;
    void after(double seconds, QObject* context, std::function<void()> step) override;
};

} // namespace zd
