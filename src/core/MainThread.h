#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <utility>

namespace zd {

namespace detail {
// Counts deferred steps that are posted but not yet run or dropped, so that the virtual clock can
// run the main thread until it is quiet before it moves time on.
std::atomic<int>& pendingDeferredSteps();

struct DeferredStepMark {
    DeferredStepMark() { pendingDeferredSteps().fetch_add(1, std::memory_order_relaxed); }
    ~DeferredStepMark() { pendingDeferredSteps().fetch_sub(1, std::memory_order_relaxed); }
    DeferredStepMark(const DeferredStepMark&) = delete;
    DeferredStepMark& operator=(const DeferredStepMark&) = delete;
};
} // namespace detail

// Runs `step` in a later turn of the main thread's event loop, after the current step has
// returned. Steps posted to the same thread run in the order they were posted. When `context`
// is destroyed first, the step is dropped.
template <typename Step>
void runLater(QObject* context, Step&& step)
{
    auto mark = std::make_shared<detail::DeferredStepMark>();
    QMetaObject::invokeMethod(
        context,
        [mark = std::move(mark), step = std::forward<Step>(step)]() mutable { step(); },
        Qt::QueuedConnection);
}

// Same, for work that belongs to no particular object (such as resuming a coroutine).
template <typename Step>
void runLater(Step&& step)
{
    runLater(QCoreApplication::instance(), std::forward<Step>(step));
}

// Runs every deferred step that is due now, including the steps those steps defer, until none is
// left. Used where time is virtual: real time never passes, so nothing else would run them.
void runPendingSteps();

} // namespace zd
