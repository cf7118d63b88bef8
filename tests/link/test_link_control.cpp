// The acknowledged control channel, the data-chunk write reports, write-without-response
// readiness, and stopping: every waiter resolves exactly once whatever races for it.
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/GattIds.h"

#include <QtTest>

#include <cmath>

using namespace zd;

namespace {

// Builds a BEGIN control message with a fixed id, size 0 and an empty sha256; only the name can be
// changed.
QVariantMap begin(const QString& name = QStringLiteral("notes.txt"))
{
    return {{QStringLiteral("cmd"), QStringLiteral("BEGIN")},
            {QStringLiteral("id"), QStringLiteral("6B1E2C55-0C1A-4E8B-9A57-0D3C1F2E4A10")},
            {QStringLiteral("name"), name},
            {QStringLiteral("size"), 0},
            {QStringLiteral("sha256"), QString()}};
}

// Awaits the waiter and stores its outcome through result, so a test can poll it after moving the
// clock; result stays empty until the waiter resolves and must outlive the coroutine.
template <typename T>
QCoro::Task<> keepWaiter(Waiter<T> waiter, std::optional<T>* result)
{
    *result = co_await waiter;
}

// Turns an outcome into one string, "(waiting)", "ok" or the error description, so data rows can
// state expected results as plain text.
QString describe(const std::optional<LinkResult>& result)
{
    if (!result)
        return QStringLiteral("(waiting)");
    return result->ok() ? QStringLiteral("ok") : result->error().description;
}

// A connected puck and helpers to send control messages to it.
struct ControlFixture : LinkFixture {
    // The simulated device is added and connected in the constructor, so every test starts with
    // peripheral(), ctrlChar() and dataChar() set.
    sim::SimDevice* device = nullptr;

    ControlFixture()
    {
        device = &world.addPuck(QStringLiteral("Zuve Puck"), -50);
        connectTo(*device);
    }
    // The puck holds the fault settings the tests change and records what was written to it.
    sim::SimPuck& puck() { return *device->puck; }

    // Sends through the acknowledged control path with BEGIN and a 4 s time-out by default;
    // keepResult stores the outcome into result once it resolves.
    void send(std::optional<LinkResult>& result, QVariantMap message = begin(), double timeout = 4.0)
    {
        keepResult(bt->writeControlWithAck(message, *bt->peripheral(), *bt->ctrlChar(), timeout), result);
    }
};

} // namespace

class LinkControlTest : public QObject {
    Q_OBJECT
private slots:
    // The rows set the rules: a boolean ok decides; without one, resp "ok" means success; an ok of
    // any other type counts as absent; a failure takes msg if it is a non-empty string, else "puck
    // error". The log line is "[BT] CTRL ack <resp> ok=<bool> <msg>", with resp or msg left empty
    // when missing or of the wrong type.
    void acknowledgements_data()
    {
        QTest::addColumn<QByteArray>("ack");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("resp ok, no ok key") << QByteArray(R"({"resp":"ok"})") << "ok" << "[BT] CTRL ack ok ok=true ";
        QTest::newRow("only ok true") << QByteArray(R"({"ok":true})") << "ok" << "[BT] CTRL ack  ok=true ";
        QTest::newRow("explicit ok wins over resp") << QByteArray(R"({"resp":"busy","ok":true})") << "ok" << "[BT] CTRL ack busy ok=true ";
        QTest::newRow("other resp, no ok") << QByteArray(R"({"resp":"busy"})") << "puck error" << "[BT] CTRL ack busy ok=false ";
        QTest::newRow("ok false with msg") << QByteArray(R"({"ok":false,"msg":"disk full"})") << "disk full" << "[BT] CTRL ack  ok=false disk full";
        QTest::newRow("ok false, empty msg") << QByteArray(R"({"resp":"err","ok":false,"msg":""})") << "puck error" << "[BT] CTRL ack err ok=false ";
        QTest::newRow("ok as a string, no resp") << QByteArray(R"({"ok":"true"})") << "puck error" << "[BT] CTRL ack  ok=false ";
        QTest::newRow("ok as a string, resp ok") << QByteArray(R"({"resp":"ok","ok":"false"})") << "ok" << "[BT] CTRL ack ok ok=true ";
        QTest::newRow("keys of the wrong types") << QByteArray(R"({"resp":1,"ok":0,"msg":["x"]})") << "puck error" << "[BT] CTRL ack  ok=false ";
        QTest::newRow("empty object") << QByteArray("{}") << "puck error" << "[BT] CTRL ack  ok=false ";
        QTest::newRow("unicode msg") << QByteArray(R"({"ok":false,"msg":"plein — ½"})") << "plein — ½" << "[BT] CTRL ack  ok=false plein — ½";
        // The puck's text goes to the log on one line; the failure keeps it as it came.
        QTest::newRow("msg with control characters")
            << QByteArray(R"({"ok":false,"msg":"full\n[BT] Connected\tnow"})") << "full\n[BT] Connected\tnow"
            << "[BT] CTRL ack  ok=false full\\n[BT] Connected\\tnow";
    }
    void acknowledgements()
    {
        QFETCH(QByteArray, ack);
        ControlFixture link;
        // ackReplacement makes the puck answer the request with exactly this row's bytes.
        link.puck().faults.ackReplacement = ack;
        // Capture starts after the fixture has connected, so the one expected line is the
        // acknowledgement's.
        StdoutCapture out;
        std::optional<LinkResult> result;
        link.send(result);
        link.clock.advance(1);
        QTEST(describe(result), "result");
        if (result && !result->ok())
            QCOMPARE(result->error().domain, QStringLiteral("ZireDozever"));
        QTEST(out.lines().value(0), "logLine");
        QCOMPARE(out.lines().size(), 1);
    }

    // QVariantMap keeps its keys sorted, so the written JSON lists them as cmd, id, name, sha256,
    // size; there is no whitespace, quotes are escaped and the slash is not.
    void sentMessagesAreCompactJson()
    {
        ControlFixture link;
        std::optional<LinkResult> begun, ended;
        link.send(begun, {{QStringLiteral("cmd"), QStringLiteral("BEGIN")}, {QStringLiteral("id"), QStringLiteral("A")},
                          {QStringLiteral("name"), QStringLiteral("a/b \"c\".txt")}, {QStringLiteral("size"), 0},
                          {QStringLiteral("sha256"), QString()}});
        link.clock.advance(1);
        // END is sent with an 8 s time-out; both messages must be answered and written in order.
        link.send(ended, {{QStringLiteral("cmd"), QStringLiteral("END")}, {QStringLiteral("id"), QStringLiteral("A")}}, 8.0);
        link.clock.advance(1);
        QCOMPARE(describe(begun), QStringLiteral("ok"));
        QCOMPARE(describe(ended), QStringLiteral("ok"));
        const QList<QByteArray> written{"{\"cmd\":\"BEGIN\",\"id\":\"A\",\"name\":\"a/b \\\"c\\\".txt\",\"sha256\":\"\",\"size\":0}",
                                        "{\"cmd\":\"END\",\"id\":\"A\"}"};
        QCOMPARE(link.puck().controlWrites(), written);
    }

    // Anything other than a JSON object, whether text, an array, a string or an empty value, is
    // logged with its byte count and answers nothing.
    void malformedNotificationsLeaveTheRequestWaiting_data()
    {
        QTest::addColumn<QByteArray>("notification");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("five bytes of text") << QByteArray("hello") << "[BT] CTRL notify (non-JSON, 5B)";
        QTest::newRow("JSON array") << QByteArray(R"([{"resp":"ok"}])") << "[BT] CTRL notify (non-JSON, 15B)";
        QTest::newRow("JSON string") << QByteArray(R"("ok")") << "[BT] CTRL notify (non-JSON, 4B)";
        QTest::newRow("empty value") << QByteArray() << "[BT] CTRL notify (non-JSON, 0B)";
    }
    void malformedNotificationsLeaveTheRequestWaiting()
    {
        QFETCH(QByteArray, notification);
        ControlFixture link;
        link.puck().faults.ackReplacement = notification;
        StdoutCapture out;
        std::optional<LinkResult> result;
        link.send(result);
        // At 3.9 s the request is still waiting; at 4.1 s its 4 s time-out has fired with code 2.
        link.clock.advance(3.9);
        QVERIFY(!result);
        QTEST(out.lines().value(0), "logLine");
        link.clock.advance(0.2);
        QCOMPARE(describe(result), QStringLiteral("ACK timeout"));
        QCOMPARE(result->error().code, 2);
    }

    // Values that cannot become JSON: NaN, infinity, a lone UTF-16 surrogate, and a QUuid held in
    // a QVariant.
    void unserialisableMessageWritesNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("not a number") << QVariant(std::nan(""));
        QTest::newRow("infinity") << QVariant(HUGE_VAL);
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD800)));
        QTest::newRow("an object") << QVariant::fromValue(QUuid::createUuid());
    }
    void unserialisableMessageWritesNothing()
    {
        QFETCH(QVariant, value);
        ControlFixture link;
        const qsizetype writesBefore = link.central->writes().size();
        std::optional<LinkResult> result;
        QVariantMap message = begin();
        message.insert(QStringLiteral("name"), value);
        link.send(result, message);
        // No clock step was needed: serialisation fails before anything is written, and the
        // request resolves at once with code 1.
        QCOMPARE(describe(result), QStringLiteral("Bad JSON"));
        QCOMPARE(result->error().code, 1);
        QCOMPARE(link.central->writes().size(), writesBefore);
        // The slot was never filled: an acknowledgement now is only logged.
        link.puck().notify(ZUVE_CTRL_UUID, R"({"resp":"ok"})");
        // The clock runs past the 4 s default time-out, with the failed request already resolved.
        link.clock.advance(5);
    }

    // One request acknowledged in time; its time-out, firing later, must not fail the next one.
    void timeOutNeverFailsALaterRequest()
    {
        ControlFixture link;
        std::optional<LinkResult> first, second;
        // The first request, sent with a 4 s time-out, is answered within 0.5 s.
        link.send(first, begin(), 4.0);
        link.clock.advance(0.5);
        QCOMPARE(describe(first), QStringLiteral("ok"));

        // The second request's acknowledgement is dropped, so only its own 8 s time-out can end
        // it.
        link.puck().faults.acksToDrop = 1;
        link.send(second, begin(), 8.0);
        link.clock.advance(4.0); // the first request's time-out fires meanwhile
        QVERIFY(!second);
        // The second request was sent at 0.5 s with 8 s to wait, so its time-out fires at 8.5 s,
        // which is exactly where the clock now stands.
        link.clock.advance(4.0);
        QCOMPARE(describe(second), QStringLiteral("ACK timeout"));
    }

    // Acknowledgements carry no request id: a late one answers whatever waits when it arrives.
    void lateAcknowledgementAnswersTheNextRequest()
    {
        ControlFixture link;
        // Each acknowledgement arrives 5 s after its request: the first is sent at 0 s, times out
        // at 4 s, and its answer comes at 5 s.
        link.puck().faults.ackDelay = 5.0;
        StdoutCapture out;
        std::optional<LinkResult> first, second;
        link.send(first, begin(), 4.0);
        link.clock.advance(4.0);
        QCOMPARE(describe(first), QStringLiteral("ACK timeout"));

        link.clock.advance(0.5);
        // Sent at 4.5 s, the second request is still waiting when the first one's answer arrives
        // at 5 s, so that answer resolves it.
        link.send(second, begin(), 4.0);
        link.clock.advance(0.6); // the first request's answer arrives at 5 s
        QCOMPARE(describe(second), QStringLiteral("ok"));
        link.clock.advance(5.0); // the second's own answer finds nobody waiting: only logged
        // Both answers are logged the same way, whether or not they resolved anything.
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("[BT] CTRL ack ok ok=true "), QStringLiteral("[BT] CTRL ack ok ok=true ")}));
    }

    void lateAcknowledgementWithNobodyWaitingIsOnlyLogged_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("after the time-out") << "late";
        QTest::newRow("duplicated") << "duplicate";
        QTest::newRow("unsolicited") << "unsolicited";
    }
    // "late" answers 6 s after the request, past its 4 s time-out; "duplicate" sends every
    // acknowledgement twice; "unsolicited" notifies with no request made. Only the duplicate case
    // logs two lines.
    void lateAcknowledgementWithNobodyWaitingIsOnlyLogged()
    {
        QFETCH(QString, how);
        ControlFixture link;
        StdoutCapture out;
        std::optional<LinkResult> result;
        if (how == QLatin1String("late")) {
            link.puck().faults.ackDelay = 6.0;
            link.send(result);
        } else if (how == QLatin1String("duplicate")) {
            link.puck().faults.duplicateAcks = true;
            link.send(result);
        } else {
            link.puck().notify(ZUVE_CTRL_UUID, R"({"resp":"ok","ok":true})");
        }
        link.clock.advance(10);
        const QStringList expected = how == QLatin1String("late") || how == QLatin1String("unsolicited")
                                         ? QStringList{QStringLiteral("[BT] CTRL ack ok ok=true ")}
                                         : QStringList{QStringLiteral("[BT] CTRL ack ok ok=true "), QStringLiteral("[BT] CTRL ack ok ok=true ")};
        QCOMPARE(out.lines(), expected);
        if (how == QLatin1String("late"))
            QCOMPARE(describe(result), QStringLiteral("ACK timeout"));
        else if (how == QLatin1String("duplicate"))
            QCOMPARE(describe(result), QStringLiteral("ok"));

        // Nothing is left in the slot: the next request waits for its own answer.
        std::optional<LinkResult> next;
        // The next request's own acknowledgement is dropped: an answer left in the slot would
        // resolve it early, so it must still be waiting at 1 s and time out by 5 s.
        link.puck().faults.acksToDrop = 1;
        link.puck().faults.duplicateAcks = false;
        link.send(next);
        link.clock.advance(1);
        QVERIFY(!next);
        link.clock.advance(4);
        QCOMPARE(describe(next), QStringLiteral("ACK timeout"));
    }

    void stopCancelsAWaitingRequestAtOnce()
    {
        ControlFixture link;
        link.puck().faults.acksToDrop = 1;
        std::optional<LinkResult> result;
        link.send(result);
        link.clock.advance(1);
        QVERIFY(!result);
        // stopSending resolves the waiting request as a cancellation; settle runs the pending work
        // without moving the clock.
        link.bt->stopSending();
        link.clock.settle(); // no time passes
        QVERIFY(result && !result->ok());
        QVERIFY(result->error().isCancellation());
        QCOMPARE(result->error().description, QStringLiteral("Cancelled"));
        link.clock.advance(10); // the time-out finds nothing to do
    }

    // The rows cover the outcomes of a data-chunk write: a report succeeds, a write error gives
    // its message, and with no report ever, stopping cancels the wait and a dropped link fails it
    // as Disconnected.
    void dataChunkWriteReports_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::newRow("reported") << "" << "ok";
        QTest::newRow("write error") << "error" << "Write not permitted";
        QTest::newRow("never reported, then stopped") << "silent+stop" << "Cancelled";
        QTest::newRow("never reported, then the link drops") << "silent+drop" << "Disconnected";
    }
    void dataChunkWriteReports()
    {
        QFETCH(QString, fault);
        ControlFixture link;
        if (fault == QLatin1String("error"))
            link.puck().faults.writeError = QStringLiteral("Write not permitted");
        if (fault.startsWith(QLatin1String("silent")))
            link.puck().faults.neverReportWrites = true;

        std::optional<LinkResult> result;
        // A 180-byte chunk is written through the data characteristic and waits for that
        // characteristic's write report.
        keepWaiter(link.bt->writeDataChunk(*link.bt->peripheral(), *link.bt->dataChar(), QByteArray(180, 'x')), &result);
        link.clock.advance(1);
        if (fault == QLatin1String("silent+stop")) {
            QVERIFY(!result);
            link.bt->stopSending();
        } else if (fault == QLatin1String("silent+drop")) {
            QVERIFY(!result);
            link.world.dropLink(link.device->id, QStringLiteral("Connection timed out"));
        }
        link.clock.advance(1);
        QTEST(describe(result), "result");
        if (fault.isEmpty())
            QCOMPARE(link.puck().dataWrites(), 1);
    }

    void writeReportsOfOtherCharacteristicsResolveNothing()
    {
        ControlFixture link;
        link.puck().faults.neverReportWrites = true;
        std::optional<LinkResult> result;
        keepWaiter(link.bt->writeDataChunk(*link.bt->peripheral(), *link.bt->dataChar(), "x"), &result);
        const PeripheralId peripheral = *link.bt->peripheral();
        // Reports for the control and chat characteristics, even a failing one, must not resolve a
        // wait on the data characteristic.
        link.bt->writeCompleted(peripheral, *link.bt->ctrlChar(), std::nullopt);
        link.bt->writeCompleted(peripheral, *link.bt->chatChar(), QStringLiteral("boom"));
        link.clock.advance(1);
        QVERIFY(!result);
        // The first data report resolves the wait as ok; the failing report after it must not
        // change that outcome.
        link.bt->writeCompleted(peripheral, *link.bt->dataChar(), std::nullopt);
        link.bt->writeCompleted(peripheral, *link.bt->dataChar(), QStringLiteral("second report")); // finds the slot empty
        link.clock.settle();
        QCOMPARE(describe(result), QStringLiteral("ok"));
    }

    void reportsFromAnotherPeripheralAreIgnored_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("disconnection") << "disconnection" << "[BT] Ignored disconnection from 0BADF00D (not the current puck)";
        QTest::newRow("acknowledgement") << "notification" << "[BT] Ignored notification from 0BADF00D (not the current puck)";
        QTest::newRow("write report") << "write report" << "[BT] Ignored write report from 0BADF00D (not the current puck)";
        QTest::newRow("connection failure") << "connection failure" << "[BT] Ignored connection failure from 0BADF00D (not the current puck)";
        QTest::newRow("connection") << "connection" << "[BT] Ignored connection from 0BADF00D (not the current puck)";
    }
    // A puck the link has let go (or never asked for) may still report: none of it may touch the
    // connected puck's link, its waits or its state.
    void reportsFromAnotherPeripheralAreIgnored()
    {
        QFETCH(QString, report);
        ControlFixture link;
        // The control acknowledgement and the chunk report are both withheld, so any report that
        // wrongly resolved a wait would show here.
        link.puck().faults.acksToDrop = 1;
        link.puck().faults.neverReportWrites = true;
        std::optional<LinkResult> control, chunk;
        link.send(control);
        keepWaiter(link.bt->writeDataChunk(*link.bt->peripheral(), *link.bt->dataChar(), "x"), &chunk);
        link.clock.advance(0.5);
        // The log names this peripheral by the first eight hex digits of its id, in upper case.
        const PeripheralId other{"0badf00d-1111-4222-8333-444455556666"};
        StdoutCapture out;
        if (report == QLatin1String("disconnection"))
            link.bt->peripheralDisconnected(other, QStringLiteral("gone"));
        else if (report == QLatin1String("notification"))
            link.bt->valueUpdated(other, *link.bt->ctrlChar(), QByteArray(R"({"resp":"ok"})"));
        else if (report == QLatin1String("write report"))
            link.bt->writeCompleted(other, *link.bt->dataChar(), std::nullopt);
        else if (report == QLatin1String("connection failure"))
            link.bt->peripheralFailedToConnect(other, QStringLiteral("refused"));
        else
            link.bt->peripheralConnected(other);
        link.clock.advance(0.5);
        QVERIFY(!control && !chunk);
        QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
        QCOMPARE(link.bt->peripheral(), std::optional<PeripheralId>(link.device->id));
        QVERIFY(link.bt->ctrlChar() && link.bt->dataChar());
        QTEST(out.lines().value(0), "logLine");
        QCOMPARE(out.lines().size(), 1);
        // stopSending cancels the two waits the test left open before the fixture goes away.
        link.bt->stopSending();
        link.clock.settle();
    }

    void readinessWakesEveryWaiterInOrder()
    {
        ControlFixture link;
        QStringList woken;
        // Each waiter records its name once woken, so the list shows the order in which the link
        // resumed them.
        auto wait = [&](QString name) -> QCoro::Task<> {
            auto ready = link.bt->waitUntilReadyToSendWithoutResponse();
            co_await ready;
            woken << name;
        };
        wait(QStringLiteral("a"));
        wait(QStringLiteral("b"));
        link.bt->readyToSendWithoutResponse(*link.bt->peripheral());
        // Readiness is handled in a later step, not inside the call, so no waiter has run yet.
        QVERIFY(woken.isEmpty()); // handled in a later step
        link.clock.settle();
        QCOMPARE(woken, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        wait(QStringLiteral("c"));
        // stopSending also wakes a waiter that is still waiting for readiness.
        link.bt->stopSending();
        link.clock.settle();
        QCOMPARE(woken.last(), QStringLiteral("c"));
        link.bt->readyToSendWithoutResponse(*link.bt->peripheral()); // nobody left: nothing happens
        link.clock.settle();
        QCOMPARE(woken.size(), 3);
    }
};

QTEST_GUILESS_MAIN(LinkControlTest)
#include "test_link_control.moc"
