// The dashboard's simulated assistant feed on virtual time: the rolling stream and its ids, the
// energies and their ease, the counter's bounds, one cadence however often it is started, and a
// feed released while a tick is due.
#include "core/VirtualClock.h"
#include "live/LiveTelemetry.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace zd;

class LiveFeedTest : public QObject {
    Q_OBJECT

private slots:
    void startsIdleWithTheInitialValues();
    void ticks_data();
    void ticks();
    void linesKeepTheirIdsWhileTheyStayAndRepeatsAreNewLines();
    void energyEasesOutOverASecond();
    void counterGrowsByTenToSixtyPerTick();
    void startingAgainKeepsOneCadence_data();
    void startingAgainKeepsOneCadence();
    void stoppedFeedKeepsItsValuesAndContinuesTheScript();
    void tickAfterReleaseDoesNothing();
};

void LiveFeedTest::startsIdleWithTheInitialValues()
{
    VirtualClock clock;
    LiveTelemetry feed(clock);
    clock.advance(5);
    QVERIFY(feed.stream().isEmpty());
    QCOMPARE(feed.idx(), 0);
    QCOMPARE(feed.eventsProcessed(), 0);
    QCOMPARE(feed.mindEnergy(), 0.45);
    QCOMPARE(feed.sysEnergy(), 0.5);
    QCOMPARE(feed.vitals().size(), 4);
    QCOMPARE(feed.vitals().at(1).name, QStringLiteral("puck temp"));
    QCOMPARE(feed.vitals().at(1).frac, 0.62);
    QCOMPARE(feed.vitals().at(1).value, QStringLiteral("71°C"));
    QCOMPARE(feed.vitals().at(3).value, QStringLiteral("encrypted"));
    QCOMPARE(LiveTelemetry::lines().size(), 11);
    QCOMPARE(LiveTelemetry::lines().at(0).text, QStringLiteral("Zevu: \"what's on my plate this morning?\""));
    QCOMPARE(LiveTelemetry::lines().at(4).text, QStringLiteral("\"...remind me to call the printer guy\""));
}

void LiveFeedTest::ticks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<int>>("scriptLines"); // the stream, oldest first
    QTest::addColumn<double>("mindEnergy");

    QTest::newRow("first tick: a question, full energy") << 1 << QList<int>{0} << 1.0;
    QTest::newRow("4: a rejected line halves it") << 4 << QList<int>{0, 1, 2, 3} << 0.5;
    QTest::newRow("6: the stream is full") << 6 << QList<int>{0, 1, 2, 3, 4, 5} << 1.0;
    QTest::newRow("7: the oldest line leaves") << 7 << QList<int>{1, 2, 3, 4, 5, 6} << 1.0;
    QTest::newRow("8: TV audio halves it") << 8 << QList<int>{2, 3, 4, 5, 6, 7} << 0.5;
    QTest::newRow("12: the script starts again") << 12 << QList<int>{6, 7, 8, 9, 10, 0} << 1.0;
    QTest::newRow("15: the second round's rejected line") << 15 << QList<int>{9, 10, 0, 1, 2, 3} << 0.5;
}

void LiveFeedTest::ticks()
{
    QFETCH(int, ticks);
    QFETCH(QList<int>, scriptLines);
    QFETCH(double, mindEnergy);
    VirtualClock clock;
    LiveTelemetry feed(clock);
    feed.start();
    for (int i = 0; i < ticks; ++i)
        clock.advance(LiveTelemetry::TickSeconds);
    QCOMPARE(feed.idx(), ticks);
    QCOMPARE(feed.stream().size(), scriptLines.size());
    for (qsizetype i = 0; i < scriptLines.size(); ++i) {
        const LiveTelemetry::ScriptLine& expected = LiveTelemetry::lines().at(scriptLines[i]);
        QCOMPARE(feed.stream()[i].kind, expected.kind);
        QCOMPARE(feed.stream()[i].text, expected.text);
    }
    QCOMPARE(feed.mindEnergy(), mindEnergy);
    QCOMPARE(feed.sysEnergy(), 0.5 + 0.12 * std::sin(0.7 * ticks));
}

void LiveFeedTest::linesKeepTheirIdsWhileTheyStayAndRepeatsAreNewLines()
{
    VirtualClock clock;
    LiveTelemetry feed(clock);
    QSet<QUuid> ids;
    QList<LiveTelemetry::StreamLine> before;
    for (int i = 0; i < 12; ++i) {
        before = feed.stream();
        feed.tick();
        QVERIFY(!feed.stream().last().id.isNull());
        ids.insert(feed.stream().last().id);
        // Every line still shown keeps the id it was given.
        const qsizetype kept = feed.stream().size() - 1;
        for (qsizetype k = 0; k < kept; ++k)
            QCOMPARE(feed.stream()[k].id, before[before.size() - kept + k].id);
    }
    QCOMPARE(ids.size(), 12); // line 0 came back as a new line
}

void LiveFeedTest::energyEasesOutOverASecond()
{
    VirtualClock clock;
    LiveTelemetry feed(clock);
    for (int i = 0; i < 3; ++i)
        feed.tick();
    clock.advance(2);
    QCOMPARE(feed.mindEnergyMotion().at(clock.now()), 1.0);
    feed.tick(); // line 3, rejected speech: 1.0 → 0.5
    const QDateTime from = clock.now();
    const EasedLevel& mind = feed.mindEnergyMotion();
    QCOMPARE(mind.at(from), 1.0);
    const double halfway = mind.at(from.addMSecs(500));
    // An ease-out covers more than half the way in the first half of its time.
    QVERIFY2(halfway < 0.75 && halfway > 0.5, qPrintable(QString::number(halfway)));
    QVERIFY(mind.at(from.addMSecs(900)) < halfway);
    QCOMPARE(mind.at(from.addMSecs(1000)), 0.5);
    QCOMPARE(mind.at(from.addMSecs(5000)), 0.5);
    // A tick in the middle of a motion starts the next one from where the level is.
    clock.advance(0.5);
    feed.tick(); // line 4, a question: back to 1.0
    QCOMPARE(feed.mindEnergyMotion().at(clock.now()), halfway);
}

void LiveFeedTest::counterGrowsByTenToSixtyPerTick()
{
    VirtualClock clock;
    LiveTelemetry feed(clock);
    QSet<qint64> steps;
    for (int i = 0; i < 1000; ++i) {
        const qint64 before = feed.eventsProcessed();
        feed.tick();
        const qint64 step = feed.eventsProcessed() - before;
        QVERIFY2(step >= 10 && step <= 60, qPrintable(QString::number(step)));
        steps.insert(step);
    }
    // Both ends of the range come up in 1000 draws of 51 values (a miss is a 1-in-10^8 chance):
    // a range off by one at either end shows here.
    QVERIFY(steps.contains(10));
    QVERIFY(steps.contains(60));
}

void LiveFeedTest::startingAgainKeepsOneCadence_data()
{
    QTest::addColumn<double>("restartAfter");
    QTest::newRow("at once") << 0.0;
    QTest::newRow("part-way") << 0.5;
    QTest::newRow("just before a tick") << 1.05;
}

void LiveFeedTest::startingAgainKeepsOneCadence()
{
    QFETCH(double, restartAfter);
    VirtualClock clock;
    LiveTelemetry feed(clock);
    feed.start();
    clock.advance(restartAfter);
    feed.start();
    // The cadence runs from the second start: nothing before its first tick, one tick at it.
    clock.advance(LiveTelemetry::TickSeconds - 0.01);
    QCOMPARE(feed.idx(), 0);
    clock.advance(0.02);
    QCOMPARE(feed.idx(), 1);
    clock.advance(LiveTelemetry::TickSeconds * 10);
    QCOMPARE(feed.idx(), 11);
    QVERIFY(feed.isRunning());
}

void LiveFeedTest::stoppedFeedKeepsItsValuesAndContinuesTheScript()
{
    VirtualClock clock;
    LiveTelemetry feed(clock);
    feed.start();
    clock.advance(LiveTelemetry::TickSeconds * 3 + 0.01);
    feed.stop();
    const qint64 counted = feed.eventsProcessed();
    const QList<LiveTelemetry::StreamLine> stream = feed.stream();
    clock.advance(30);
    QCOMPARE(feed.idx(), 3);
    QCOMPARE(feed.eventsProcessed(), counted);
    QCOMPARE(feed.stream().last().id, stream.last().id);
    feed.start();
    clock.advance(LiveTelemetry::TickSeconds);
    QCOMPARE(feed.idx(), 4);
    QCOMPARE(feed.stream().last().text, LiveTelemetry::lines().at(3).text);
}

void LiveFeedTest::tickAfterReleaseDoesNothing()
{
    VirtualClock clock;
    auto feed = std::make_unique<LiveTelemetry>(clock);
    feed->start();
    clock.advance(LiveTelemetry::TickSeconds * 2);
    QCOMPARE(feed->idx(), 2);
    QVERIFY(clock.scheduledSteps() > 0); // the next tick is due
    feed.reset();
    clock.advance(LiveTelemetry::TickSeconds * 3);
    QCOMPARE(clock.scheduledSteps(), 0); // dropped, and nothing scheduled again
}

QTEST_GUILESS_MAIN(LiveFeedTest)
#include "test_live_feed.moc"
