#pragma once

#include <QObject>

#include <functional>

namespace zd {

// Runs `step` in a later turn of the main thread, after the current step has returned. Steps run
// in the order they were handed in, from whichever thread. When `context` is given and destroyed
// first, its step is dropped.
//
// Steps wait in one queue of our own and are run in batches: handing a step over costs a few
// nanoseconds instead of a posted Qt event (an allocation, a lock and a wake-up system call)
// each, which matters on paths that run once per 180-byte chunk.
void runLater(QObject* context, std::function<void()> step);
void runLater(std::function<void()> step);

// Forgets every waiting step of `context`: for an object that is being destroyed and must not be
// called again, although it is not gone yet.
void dropPendingSteps(QObject* context);

// Runs every step that is waiting, including the steps those steps hand in, until none is left.
// Used where time is virtual: nothing else would run them.
void runPendingSteps();

// While a virtual clock drives the program, steps are run only by runPendingSteps(), never by
// the event loop, so that a test decides exactly when deferred work happens.
class ManualStepDriving {
public:
    ManualStepDriving();
    ~ManualStepDriving();
    ManualStepDriving(const ManualStepDriving&) = delete;
    ManualStepDriving& operator=(const ManualStepDriving&) = delete;
};

} // namespace zd
