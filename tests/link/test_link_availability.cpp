// Bluetooth as a real desktop has it: BlueZ missing or restarting, no adapter, the radio off, a
// device the stack forgets. The link must say which, drop what it can no longer reach, and pick
// up again by itself; a failed attempt must never read as "Ready.".
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/LinkStatusText.h"

#include <QtTest>

using namespace zd;
using Kind = LinkState::Kind;

namespace {

QStringList deviceNames(const BluetoothManager& bt)
{
    QStringList names;
    for (const ZuveDevice& device : bt.devices())
        names << device.name;
    return names;
}

enum class Condition { StackMissing, NoAdapter, PoweredOff, Unauthorized };

void impose(sim::SimWorld& world, Condition condition, bool on)
{
    switch (condition) {
    case Condition::StackMissing: world.setStackRunning(!on); break;
    case Condition::NoAdapter: world.setAdapterPresent(!on); break;
    case Condition::PoweredOff:
        world.setAdapterState(on ? AdapterState::PoweredOff : AdapterState::PoweredOn);
        break;
    case Condition::Unauthorized:
        world.setAdapterState(on ? AdapterState::Unauthorized : AdapterState::PoweredOn);
        break;
    }
}

} // namespace

class LinkAvailabilityTest : public QObject {
    Q_OBJECT
private slots:
    void conditions_data()
    {
        QTest::addColumn<Condition>("condition");
        QTest::addColumn<BluetoothAvailability>("availability");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("words");
        QTest::newRow("BlueZ not running") << Condition::StackMissing << BluetoothAvailability::StackMissing
                                           << int(Kind::BluetoothUnavailable)
                                           << QStringLiteral("Bluetooth unavailable — BlueZ is not running.");
        QTest::newRow("no adapter") << Condition::NoAdapter << BluetoothAvailability::NoAdapter
                                    << int(Kind::BluetoothUnavailable) << QStringLiteral("No Bluetooth adapter found.");
        QTest::newRow("powered off") << Condition::PoweredOff << BluetoothAvailability::PoweredOff
                                     << int(Kind::BluetoothOff) << QStringLiteral("Bluetooth is off.");
        QTest::newRow("not allowed") << Condition::Unauthorized << BluetoothAvailability::Unauthorized
                                     << int(Kind::BluetoothUnavailable)
                                     << QStringLiteral("Bluetooth unavailable — this user may not use BlueZ.");
    }
    // Each condition, met mid-session with pucks listed, one chosen and one connected: the words
    // say which it is, no puck stays listed, and when it clears the link scans again by itself and
    // the user's choice is theirs again once heard.
    void conditions()
    {
        QFETCH(Condition, condition);
        QFETCH(BluetoothAvailability, availability);
        QFETCH(int, state);
        QFETCH(QString, words);
        LinkFixture link;
        link.world.addPuck(QStringLiteral("Zuve Puck Near"), -40);
        auto& far = link.world.addPuck(QStringLiteral("Zuve Puck Far"), -75);
        link.start();
        // One tick lets the first scan list both pucks, so there is something for the condition to
        // clear.
        link.clock.advance(1);
        QCOMPARE(link.bt->availability(), BluetoothAvailability::Ready);
        QCOMPARE(deviceNames(*link.bt).size(), 2);
        // The far puck is chosen rather than the first listed, so a selection restored later
        // cannot come from simply picking the top entry.
        for (const ZuveDevice& device : link.bt->devices())
            if (device.id == far.id)
                link.bt->select(device);

        // The spy starts after setup, so the single change it must see is the one the condition
        // causes.
        QSignalSpy availabilityChanges(link.bt.get(), &BluetoothManager::availabilityChanged);
        impose(link.world, condition, true);
        link.clock.advance(1);
        QCOMPARE(link.bt->availability(), availability);
        QCOMPARE(availabilityChanges.size(), 1);
        QCOMPARE(int(link.bt->state().kind()), state);
        QCOMPARE(deviceNames(*link.bt), QStringList{});
        QCOMPARE(linkStatusText(*link.bt), (LinkStatusText{words, true}));
        // availabilityProblem must give the same words as the status line, so both ways of asking
        // agree on the text.
        QCOMPARE(availabilityProblem(link.bt->availability()), std::optional<QString>(words));

        // Clearing the condition takes one tick; no scan or select is called, so the rescan and
        // the restored choice come from the link alone.
        impose(link.world, condition, false);
        link.clock.advance(1);
        QCOMPARE(link.bt->availability(), BluetoothAvailability::Ready);
        QVERIFY(link.bt->state().is(Kind::Scanning));
        // The list comes back in the same order, Near then Far.
        QCOMPARE(deviceNames(*link.bt), (QStringList{QStringLiteral("Zuve Puck Near"), QStringLiteral("Zuve Puck Far")}));
        QCOMPARE(link.bt->selectedDeviceName(), std::optional<QString>(QStringLiteral("Zuve Puck Far")));
        QCOMPARE(linkStatusText(*link.bt).isProblem, false);
    }

    void stackLeavingEndsTheLinkItCarried()
    {
        LinkFixture link;
        const auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        link.connectTo(puck);
        QVERIFY(link.bt->state().is(Kind::Connected));
        link.world.setStackRunning(false);
        link.clock.advance(1);
        // Losing the stack drops the connected peripheral outright; the state does not stay
        // Connected with no stack under it.
        QVERIFY(!link.bt->peripheral());
        QVERIFY(link.bt->state().is(Kind::BluetoothUnavailable));
        QCOMPARE(deviceNames(*link.bt), QStringList{});

        link.world.setStackRunning(true);
        link.clock.advance(1);
        // connectSelected is called below without a new select, so the choice made by connectTo
        // has to survive the outage.
        QCOMPARE(deviceNames(*link.bt), QStringList{QStringLiteral("Zuve Puck")});
        link.bt->connectSelected();
        // advanceUntil steps the clock until the predicate holds; QVERIFY fails if it reports that
        // it never did.
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Connected); }));
    }

    // A device the stack forgets leaves the list at once, and so does the state that named it.
    void forgottenDeviceLeavesTheList()
    {
        LinkFixture link;
        auto& gone = link.world.addPuck(QStringLiteral("Zuve Puck Gone"), -40);
        link.world.addPuck(QStringLiteral("Zuve Puck Stays"), -60);
        link.start();
        link.clock.advance(1);
        // first() is the Gone puck here, as the checks after the forget require.
        link.bt->select(link.bt->devices().first());
        QVERIFY(link.bt->state().is(Kind::Selected));
        // With scanning stopped, losing the selected device must leave the state at Idle and not
        // at Selected.
        link.bt->stopScan();

        link.world.setDeviceKnown(gone.id, false);
        link.clock.advance(1);
        QCOMPARE(deviceNames(*link.bt), QStringList{QStringLiteral("Zuve Puck Stays")});
        QVERIFY(link.bt->state().is(Kind::Idle));
        QVERIFY(!link.bt->selectedDevice());
    }

    // After a failed attempt the state is idle, but the line says the failure until the link moves on.
    void failedConnectIsNotReady_data()
    {
        QTest::addColumn<bool>("throughUpload");
        QTest::newRow("connect") << false;
        QTest::newRow("upload's connect") << true;
    }
    void failedConnectIsNotReady()
    {
        QFETCH(bool, throughUpload);
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck Den"), -50);
        // Every connection attempt to this puck is refused with this message.
        link.world.puck(puck.id).faults.refuseConnection = QStringLiteral("The device is no longer known to BlueZ");
        link.start();
        link.clock.advance(1);
        // The upload path enqueues a one-byte temporary file, waits for its digest, then lets the
        // upload make its own connect attempt; the clock runs 13 seconds for that attempt to fail.
        if (throughUpload) {
            QTemporaryFile file;
            QVERIFY(file.open());
            file.write("x");
            file.flush();
            link.bt->enqueue({QUrl::fromLocalFile(file.fileName())});
            QVERIFY(link.waitForDigests());
            link.bt->uploadToSelected();
            link.clock.advance(13);
        } else {
            link.bt->connectSelected();
            link.clock.advance(1);
        }
        // The state on its own still reads "Ready."; only linkStatusText, which also looks at the
        // stored problem, reports the failure with the problem flag set.
        QVERIFY(link.bt->state().is(Kind::Idle));
        QCOMPARE(link.bt->state().summary(), QStringLiteral("Ready."));
        QCOMPARE(linkStatusText(*link.bt), (LinkStatusText{QStringLiteral("Couldn't connect to Zuve Puck Den."), true}));

        // Starting a scan clears the stored problem, so the line follows the scan again.
        link.bt->startScan();
        QCOMPARE(link.bt->linkProblem(), std::nullopt);
        QCOMPARE(linkStatusText(*link.bt), (LinkStatusText{QStringLiteral("Scanning…"), false}));
    }

    // While a link is being made, the line follows it, not an older problem.
    void linkInProgressOutranksOlderWords()
    {
        // This test uses no fixture: it calls the linkStatusText overload that takes a state, an
        // availability and a problem directly.
        const ZuveDevice puck{QUuid::createUuid(), QStringLiteral("Zuve Puck"), -50, QUuid::createUuid()};
        QCOMPARE(linkStatusText(LinkState::connecting(puck), BluetoothAvailability::Ready,
                                QStringLiteral("Couldn't connect to Zuve Puck."))
                     .isProblem,
                 false);
        // An availability still being checked, with an idle state and no problem, reads as
        // "Ready." and is not flagged as a problem.
        QCOMPARE(linkStatusText(LinkState::idle(), BluetoothAvailability::Checking, std::nullopt),
                 (LinkStatusText{QStringLiteral("Ready."), false}));
    }
};

QTEST_GUILESS_MAIN(LinkAvailabilityTest)
#include "test_link_availability.moc"
