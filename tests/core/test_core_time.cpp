// Virtual time, deferred steps, and the single-use waiter the link's flows suspend on.
#include "core/MainThread.h"
#include "core/StopSource.h"
#include "core/VirtualClock.h"
#include "core/Waiter.h"

#include <QtTest>

#include <qcoro/qcorotask.h>

using namespace zd;

namespace {

// Records "suspend" before awaiting and "resumed N" after, so the trace shows whether the
// continuation ran inside the resumer or in a later step. The waiter is taken by value, and the
// tests resume their own copy, so copies must share one slot.
QCoro::Task<> awaitInto(Waiter<int> waiter, QStringList* trace)
{
    trace->append(QStringLiteral("suspend"));
    const int value = co_await waiter;
    trace->append(QStringLiteral("resumed %1").arg(value));
}

// The sleep is created before it is awaited. The mark is measured from the instant the virtual
// clock is expected to start at, so it reads the virtual seconds that have passed since the test
// began, not since this sleep began.
QCoro::Task<> sleepThenMark(Clock* clock, double seconds, StopSource stop, QStringList* trace)
{
    auto pause = clock->sleep(seconds, stop);
    co_await pause;
    trace->append(QStringLiteral("woke at %1").arg(clock->secondsSince(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC))));
}

} // namespace

class CoreTimeTest : public QObject {
    Q_OBJECT
private slots:
    void virtualClockFiresInDueOrderThenSchedulingOrder()
    {
        VirtualClock clock;
        QStringList fired;
        clock.after(2.0, nullptr, [&] { fired << QStringLiteral("b@2"); });
        clock.after(1.0, nullptr, [&] { fired << QStringLiteral("a@1"); });
        clock.after(2.0, nullptr, [&] { fired << QStringLiteral("c@2"); });
        clock.after(3.0, nullptr, [&] { fired << QStringLiteral("d@3"); });

        // At 1.999 only the step due at 1 has fired. The further 0.001 reaches 2 and fires b, then
        // c, in the order they were scheduled. d, due at 3, is left as the one scheduled step.
        clock.advance(1.999);
        QCOMPARE(fired, QStringList{QStringLiteral("a@1")});
        clock.advance(0.001);
        QCOMPARE(fired, (QStringList{QStringLiteral("a@1"), QStringLiteral("b@2"), QStringLiteral("c@2")}));
        QCOMPARE(clock.scheduledSteps(), 1);
    }

    void virtualClockReadsEachStepsDueTimeAndRunsWhatItDefers()
    {
        VirtualClock clock;
        const QDateTime start = clock.now();
        QList<qint64> seenAt;
        // A step that schedules another within the same advance: real time would fire both.
        clock.after(0.5, nullptr, [&] {
            seenAt << start.msecsTo(clock.now());
            // runLater defers the scheduling itself, yet the same advance is expected to run the
            // deferred step at its own due time: 500 + 250 = 750 ms. The clock must still end at
            // exactly 1000 ms.
            runLater([&] { clock.after(0.25, nullptr, [&] { seenAt << start.msecsTo(clock.now()); }); });
        });
        clock.advance(1.0);
        QCOMPARE(seenAt, (QList<qint64>{500, 750}));
        QCOMPARE(start.msecsTo(clock.now()), 1000);
    }

    void stepOfADestroyedContextIsDropped()
    {
        VirtualClock clock;
        bool ran = false;
        auto context = std::make_unique<QObject>();
        // The step is tied to context. Destroying context before the due time must keep the step
        // from running, even though the advance passes that time.
        clock.after(1.0, context.get(), [&] { ran = true; });
        context.reset();
        clock.advance(2.0);
        QVERIFY(!ran);
    }

    void waiterIsResumedAtMostOnceAndContinuesInALaterStep()
    {
        VirtualClock clock;
        QStringList trace;
        Waiter<int> waiter;
        // The coroutine runs at once up to its first suspension, so only "suspend" is there yet.
        awaitInto(waiter, &trace);
        QCOMPARE(trace, QStringList{QStringLiteral("suspend")});

        // The first resume reports true, but the continuation does not run inside it. That is why
        // the resumer's own line comes before "resumed 7".
        QVERIFY(waiter.resume(7));
        trace << QStringLiteral("resumer still running");
        QVERIFY(!waiter.resume(8)); // a racing second resumer changes nothing
        QCOMPARE(trace.size(), 2);

        // Only settling runs the deferred continuation, and it carries the first value, 7, not the
        // refused 8.
        clock.settle();
        QCOMPARE(trace, (QStringList{QStringLiteral("suspend"), QStringLiteral("resumer still running"),
                                     QStringLiteral("resumed 7")}));
    }

    void waiterResumedBeforeItIsAwaitedStillContinuesLater()
    {
        VirtualClock clock;
        QStringList trace;
        Waiter<int> waiter;
        // Resumed with 3 before anyone awaits it: awaiting still logs "suspend" first, and the
        // value arrives only on settle.
        waiter.resume(3);
        awaitInto(waiter, &trace);
        QCOMPARE(trace, QStringList{QStringLiteral("suspend")});
        clock.settle();
        QCOMPARE(trace.last(), QStringLiteral("resumed 3"));
    }

    void takeAndResumeEmptiesTheSlotBeforeDelivering()
    {
        std::optional<Waiter<int>> slot = Waiter<int>();
        const Waiter<int> held = *slot;
        // takeAndResume is expected to empty the optional before resuming what it held. The copy
        // kept outside the slot sees the resume.
        QVERIFY(takeAndResume(slot, 1));
        QVERIFY(!slot.has_value());
        QVERIFY(held.isResumed());
        QVERIFY(!takeAndResume(slot, 2)); // the slot is empty: nothing to do
    }

    void sleepEndsWhenDueOrAtOnceOnStop()
    {
        VirtualClock clock;
        QStringList trace;
        StopSource neverStopped;
        sleepThenMark(&clock, 0.25, neverStopped, &trace);
        // Due at 0.25: 0.2 falls short, and the further 0.05 reaches it exactly.
        clock.advance(0.2);
        QVERIFY(trace.isEmpty());
        clock.advance(0.05);
        QCOMPARE(trace, QStringList{QStringLiteral("woke at 0.25")});

        StopSource stop;
        // Started at virtual 0.25 for ten seconds. Stopping one second later ends it at 1.25 once
        // settled, long before it was due.
        sleepThenMark(&clock, 10.0, stop, &trace);
        clock.advance(1.0);
        stop.requestStop();
        clock.settle();
        QCOMPARE(trace.last(), QStringLiteral("woke at 1.25"));

        // A stop requested before the sleep begins ends it at once as well.
        sleepThenMark(&clock, 10.0, stop, &trace);
        // stop is already requested, so this sleep wakes without time passing, still at 1.25. That
        // makes three marks in all.
        clock.settle();
        QCOMPARE(trace.last(), QStringLiteral("woke at 1.25"));
        QCOMPARE(trace.size(), 3);
    }
};

QTEST_GUILESS_MAIN(CoreTimeTest)
#include "test_core_time.moc"
