// Following the adapter, recognising pucks, the ordered list, choosing and connecting, discovery
// of the puck's service, and routing of notifications.
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/GattIds.h"
#include "link/Recognition.h"

#include <QtTest>

using namespace zd;
using Kind = LinkState::Kind;

namespace {

// Renders each listed device as "name rssi", so one QCOMPARE checks both the order of the list and
// the strength kept for each entry. For example, a puck named "Zuve Puck Mid" at -55 becomes "Zuve
// Puck Mid -55".
QStringList names(const QList<ZuveDevice>& devices)
{
    QStringList out;
    for (const ZuveDevice& d : devices)
        out << QStringLiteral("%1 %2").arg(d.name).arg(d.rssi);
    return out;
}

// Builds advertising that carries the Zuve service and uses the same name as both local and
// peripheral name. Jitter is zero, so the reported strength stays exactly at rssi in every round;
// the ordering assertions below depend on that fixed value.
sim::SimAdvertising steady(const QString& name, int rssi)
{
    sim::SimAdvertising advertising;
    advertising.localName = name;
    advertising.peripheralName = name;
    advertising.serviceUuids = {ZUVE_SERVICE_UUID};
    advertising.rssi = rssi;
    advertising.rssiJitter = 0;
    return advertising;
}

} // namespace

class LinkDiscoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an advertisement, whether recognisePuck should accept it, the expected
    // display name, and which of the two tests matched: service identifier or name. Rejected rows
    // carry empty values that are never checked.
    void recognition_data()
    {
        QTest::addColumn<Advertisement>("advertisement");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("uuidMatch");
        QTest::addColumn<bool>("nameMatch");
        // A service identifier other than the Zuve one, for rows that need a listed service that
        // must not count as a match.
        const QUuid other{"0000180F-0000-1000-8000-00805F9B34FB"};
        // The lambda takes the local name first, while Advertisement is built with the peripheral
        // name before the local one. Each row gets a fresh identifier and a signal strength of
        // -50.
        auto ad = [](std::optional<QString> local, std::optional<QString> gap, QList<QUuid> services,
                     QList<QUuid> overflow = {}, QList<QUuid> solicited = {}) {
            return Advertisement{QUuid::createUuid(), std::move(gap), std::move(local), std::move(services),
                                 std::move(overflow), std::move(solicited), -50};
        };
        QTest::newRow("name inside other text")
            << ad(QStringLiteral("My Zuve Puck 2"), std::nullopt, {other}) << true << "My Zuve Puck 2" << false << true;
        // The name test is case-sensitive: the same words in lower case fail it, and with no
        // service listed nothing else can recognise the device.
        QTest::newRow("lower-case words, no service") << ad(QStringLiteral("my zuve puck"), std::nullopt, {}) << false << "" << false << false;
        // A device that advertises no name at all is still recognised through a solicited service,
        // and it is shown under the default name.
        QTest::newRow("nameless, service solicited")
            << ad(std::nullopt, std::nullopt, {}, {}, {ZUVE_SERVICE_UUID}) << true << "Zuve Puck" << true << false;
        QTest::newRow("service in overflow list")
            << ad(QStringLiteral("Kitchen"), std::nullopt, {}, {ZUVE_SERVICE_UUID}) << true << "Kitchen" << true << false;
        QTest::newRow("both tests pass")
            << ad(QStringLiteral("Zuve Puck"), std::nullopt, {ZUVE_SERVICE_UUID}) << true << "Zuve Puck" << true << true;
        QTest::newRow("no local name: the peripheral's name")
            << ad(std::nullopt, QStringLiteral("Zuve Puck Den"), {}) << true << "Zuve Puck Den" << false << true;
        // Whenever a local name is present it is the one tested. Here "Speaker" fails the name
        // test, and the matching peripheral name is not consulted.
        QTest::newRow("local name wins over the peripheral's name")
            << ad(QStringLiteral("Speaker"), QStringLiteral("Zuve Puck Den"), {}) << false << "" << false << false;
        // An empty local name still counts as present, so the peripheral name "Den" is not used.
        // The service match recognises the device and the display falls back to the default "Zuve
        // Puck".
        QTest::newRow("empty local name, service listed")
            << ad(QStringLiteral(""), QStringLiteral("Den"), {ZUVE_SERVICE_UUID}) << true << "Zuve Puck" << true << false;
        QTest::newRow("unrelated device") << ad(QStringLiteral("Headphones"), std::nullopt, {other}) << false << "" << false << false;
    }
    void recognition()
    {
        QFETCH(Advertisement, advertisement);
        QFETCH(bool, recognised);
        const std::optional<PuckRecognition> puck = recognisePuck(advertisement);
        QCOMPARE(puck.has_value(), recognised);
        // Display name and match flags are compared only for recognised rows.
        if (!puck)
            return;
        QTEST(puck->displayName, "displayName");
        QTEST(puck->uuidMatch, "uuidMatch");
        QTEST(puck->nameMatch, "nameMatch");
    }

    // The four states other than PoweredOff all expect BluetoothUnavailable; only PoweredOff
    // expects BluetoothOff.
    void adapterStates_data()
    {
        QTest::addColumn<AdapterState>("adapter");
        QTest::addColumn<int>("expected");
        QTest::newRow("unknown") << AdapterState::Unknown << int(Kind::BluetoothUnavailable);
        QTest::newRow("resetting") << AdapterState::Resetting << int(Kind::BluetoothUnavailable);
        QTest::newRow("unsupported") << AdapterState::Unsupported << int(Kind::BluetoothUnavailable);
        QTest::newRow("unauthorised") << AdapterState::Unauthorized << int(Kind::BluetoothUnavailable);
        QTest::newRow("powered off") << AdapterState::PoweredOff << int(Kind::BluetoothOff);
    }
    // The adapter going away and coming back: the state follows it and a scan restarts by itself.
    void adapterStates()
    {
        QFETCH(AdapterState, adapter);
        QFETCH(int, expected);
        LinkFixture link;
        link.world.addDevice(steady(QStringLiteral("Zuve Puck"), -50), true);
        // The adapter state is set before start, so the link's first look at the adapter already
        // sees it.
        link.world.setAdapterState(adapter);
        StdoutCapture out;
        link.start();
        link.clock.advance(1);
        QCOMPARE(int(link.bt->state().kind()), expected);

        // An explicit scan request while the adapter is not on leaves the state where it was.
        // Across startup and this request exactly one line is written, carrying the state's
        // numeric value.
        link.bt->startScan();
        QCOMPARE(int(link.bt->state().kind()), expected);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("[BT] Bluetooth not powered on (state=%1)").arg(int(adapter))});

        // Powering the adapter on, with no further call from the test, brings scanning back. The
        // log then records power-on, the unfiltered scan and the steady puck's discovery with both
        // matches.
        link.world.setAdapterState(AdapterState::PoweredOn);
        link.clock.advance(1);
        QVERIFY(link.bt->state().is(Kind::Scanning));
        QCOMPARE(out.lines().mid(1, 3),
                 (QStringList{QStringLiteral("[BT] Bluetooth powered on"),
                              QStringLiteral("[BT] Scanning (unfiltered, will match by name + UUID)"),
                              QStringLiteral("[BT] Discovered Zuve Puck RSSI=-50 (uuidMatch=true, nameMatch=true)")}));
    }

    // Losing adapter power while connected goes straight to BluetoothOff and releases the
    // peripheral, with no call from the test.
    void poweredOffWhileConnectedEndsTheLink()
    {
        LinkFixture link;
        const auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        link.connectTo(puck);
        link.world.setAdapterState(AdapterState::PoweredOff);
        link.clock.advance(1);
        QVERIFY(link.bt->state().is(Kind::BluetoothOff));
        QVERIFY(!link.bt->peripheral());
    }

    void listIsReplacedInPlaceAndSortedStably()
    {
        LinkFixture link;
        auto& far = link.world.addDevice(steady(QStringLiteral("Zuve Puck Far"), -70), true);
        auto& mid = link.world.addDevice(steady(QStringLiteral("Zuve Puck Mid"), -55), true);
        StdoutCapture out;
        link.start();
        link.clock.advance(1);
        // Sorted strongest first: -55 before -70.
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Mid -55", "Zuve Puck Far -70"}));
        // The first puck seen is the default choice, and it does not change the state.
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(far.id));
        QVERIFY(link.bt->state().is(Kind::Scanning));

        // Raising Far to -40 moves it to the top within one quarter-second round. The choice stays
        // with Far because it follows the puck's id, not its position in the list.
        far.advertising.rssi = -40;
        link.clock.advance(0.25);
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Far -40", "Zuve Puck Mid -55"}));
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(far.id));

        // A puck of equal strength seen later goes after the one already listed, and stays there
        // although its record is replaced after the other's in every round.
        auto& late = link.world.addDevice(steady(QStringLiteral("Zuve Puck Late"), -55), true);
        // Late ties Mid at -55 and is placed after it.
        link.clock.advance(1);
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Far -40", "Zuve Puck Mid -55", "Zuve Puck Late -55"}));
        // Dropping Mid to -80 for one round sends it below Late. Restoring -55 ties them again,
        // and the stable order keeps Late ahead, because it was ahead when the tie reappeared.
        mid.advertising.rssi = -80;
        link.clock.advance(0.25);
        mid.advertising.rssi = -55;
        link.clock.advance(0.25);
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Far -40", "Zuve Puck Late -55", "Zuve Puck Mid -55"}));
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(far.id)); // a stronger puck never takes over

        // Renamed between advertisements: replaced, not appended, and not logged again.
        late.advertising.localName = QStringLiteral("Zuve Puck Renamed");
        // The rename is visible after one round, and Late's entry is found by id, so the list
        // keeps three entries.
        link.clock.advance(0.25);
        QCOMPARE(link.bt->devices().size(), 3);
        QVERIFY(names(link.bt->devices()).contains("Zuve Puck Renamed -55"));
        // One "Discovered" line per puck, three in all; the renamed record is not logged again.
        QCOMPARE(out.lines().filter(QStringLiteral("Discovered")).size(), 3);
    }

    // A rescan starts the list afresh but never changes the user's choice behind their back, and
    // keeps the connected puck, which does not advertise while connected.
    void rescanKeepsTheChoiceAndTheConnectedPuck()
    {
        LinkFixture link;
        auto& strong = link.world.addDevice(steady(QStringLiteral("Zuve Puck Strong"), -45), true);
        auto& middle = link.world.addDevice(steady(QStringLiteral("Zuve Puck Middle"), -60), true);
        auto& weak = link.world.addDevice(steady(QStringLiteral("Zuve Puck Weak"), -75), true);
        link.start();
        link.clock.advance(1);
        // Strong was added first and is the default choice.
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(strong.id));
        // Index 2 of the strength-sorted list is Weak.
        link.bt->select(link.bt->devices().at(2));
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(weak.id));

        // The list is emptied at once, but the choice of Weak survives the rescan.
        link.bt->startScan();
        QVERIFY(link.bt->devices().isEmpty());
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(weak.id));
        link.clock.advance(1);
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Strong -45", "Zuve Puck Middle -60", "Zuve Puck Weak -75"}));
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(weak.id)); // not the strongest

        // Connecting uses the kept choice, Weak.
        link.bt->connectSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Connected); }));
        // Index 1 is Middle. The choice moves there while Weak stays connected.
        link.bt->select(link.bt->devices().at(1));
        link.bt->startScan();
        // Immediately after the rescan only the connected entry remains; the advertising pucks
        // return within a second.
        QCOMPARE(names(link.bt->devices()), QStringList{"Zuve Puck Weak -75"});
        link.clock.advance(1);
        QCOMPARE(names(link.bt->devices()), (QStringList{"Zuve Puck Strong -45", "Zuve Puck Middle -60", "Zuve Puck Weak -75"}));
        // Neither the rescan nor the new choice disconnected Weak, and the choice stays on Middle.
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(middle.id));
        QVERIFY(link.world.device(weak.id)->connected);
    }

    // A name with a line break must not forge a line of its own in the log.
    void advertisedNameIsLoggedOnOneLine()
    {
        LinkFixture link;
        // The advertised name embeds a newline followed by text that looks like a log line of its
        // own.
        link.world.addDevice(steady(QStringLiteral("Zuve Puck\n[BT] Connected, discovering services"), -50), true);
        StdoutCapture out;
        link.start();
        link.clock.advance(1);
        // In the expected text the newline appears as the two characters backslash and n.
        const QString logged = QStringLiteral("Discovered Zuve Puck\\n[BT] Connected, discovering services RSSI=-50 (uuidMatch=true, nameMatch=true)");
        // Three "[BT] " lines, matching the power-on, scan and discovery lines seen in
        // adapterStates, so the embedded "[BT] " did not start a fourth line.
        QCOMPARE(out.lines().filter(QStringLiteral("[BT] ")).size(), 3);
        QCOMPARE(out.lines().last(), QStringLiteral("[BT] ") + logged);
        // lastEvent holds the same escaped text without the "[BT] " prefix.
        QCOMPARE(link.bt->lastEvent(), logged);
        QCOMPARE(link.bt->devices().first().name, QStringLiteral("Zuve Puck\n[BT] Connected, discovering services")); // shown as it came
    }

    void newScanEmptiesTheList()
    {
        LinkFixture link;
        link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        link.start();
        link.clock.advance(1);
        // The one puck seen has become the default choice.
        QVERIFY(link.bt->selectedID());
        // Stopping goes to Idle and also stops the central's scan.
        link.bt->stopScan();
        QVERIFY(link.bt->state().is(Kind::Idle));
        QVERIFY(!link.central->isScanning());
        link.clock.advance(1);
        // One more second of advertising while stopped adds nothing.
        QCOMPARE(link.bt->devices().size(), 1); // stopping keeps the list as it was
        link.bt->startScan();
        QVERIFY(link.bt->devices().isEmpty());
        QVERIFY(link.bt->selectedID()); // the choice stays for the puck to be seen again
        QVERIFY(link.bt->state().is(Kind::Scanning));
    }

    void selectingKeepsAConnectionAttemptGoing()
    {
        LinkFixture link;
        auto& a = link.world.addPuck(QStringLiteral("Zuve Puck A"), -50);
        auto& b = link.world.addPuck(QStringLiteral("Zuve Puck B"), -60);
        link.start();
        link.clock.advance(1);
        // Index 1 is B, the weaker puck.
        const ZuveDevice deviceB = link.bt->devices().at(1);
        QCOMPARE(deviceB.id, b.id);

        link.bt->select(deviceB); // while scanning: selected, the scan goes on
        // While scanning, selecting turns the state into selected(B).
        QVERIFY(link.bt->state() == LinkState::selected(deviceB));
        QVERIFY(link.central->isScanning());

        // A is chosen and connected. Connecting ends the scan.
        link.bt->select(link.bt->devices().at(0));
        link.bt->connectSelected();
        QVERIFY(link.bt->state().is(Kind::Connecting));
        QVERIFY(!link.central->isScanning());
        // Choosing B during A's attempt changes only the choice. The state stays Connecting and
        // still names A.
        link.bt->select(deviceB);
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(b.id));
        QVERIFY(link.bt->state().is(Kind::Connecting));
        QCOMPARE(link.bt->state().device()->id, a.id);

        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Connected); }));
        // With A connected, the state becomes selected(B), yet A keeps its link and the peripheral
        // remains.
        link.bt->select(deviceB); // while connected: selected, and the puck stays connected
        QVERIFY(link.bt->state() == LinkState::selected(deviceB));
        QVERIFY(link.world.device(a.id)->connected);
        QVERIFY(link.bt->peripheral());
    }

    void aLinkComingUpWhileItIsCancelledIsNotUsed_data()
    {
        // Whether the first link is cancelled during the connect or during discovery.
        QTest::addColumn<bool>("whileDiscovering");
        QTest::newRow("cancelled while connecting") << false;
        QTest::newRow("cancelled while discovering") << true;
    }
    // Connect, disconnect and connect again at once: the first link still comes up, or finishes
    // its discovery, just before its cancellation ends it. That link is going down, so it is not
    // used and the state never claims it; the new connection follows its end.
    void aLinkComingUpWhileItIsCancelledIsNotUsed()
    {
        QFETCH(bool, whileDiscovering);
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        link.start();
        link.clock.advance(1);
        link.bt->connectSelected();
        if (whileDiscovering) {
            // Waits until discovery has begun, so the cancellation below lands inside it.
            QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Discovering); }, 5.0, 0.001));
            link.clock.advance(1.5 * link.world.latency); // the service found, its characteristics asked for
            QVERIFY(link.bt->state().is(Kind::Discovering));
        }
        // The disconnect and the new connect happen with no time passing between them.
        link.bt->disconnect();
        link.bt->connectSelected();
        // Latches true if, at any step, the state claims a link (Discovering or Connected) while
        // the simulated puck has none.
        bool claimedADeadLink = false;
        const auto claimsALink = [&] {
            return link.bt->state().is(Kind::Discovering) || link.bt->state().is(Kind::Connected);
        };
        QVERIFY(link.advanceUntil([&] {
            claimedADeadLink = claimedADeadLink || (claimsALink() && !puck.connected);
            // linksMade == 2 marks the second connection, so success on the cancelled first link
            // does not end the wait.
            return link.bt->state().is(Kind::Connected) && puck.linksMade == 2;
        }, 5.0, 0.001));
        QVERIFY(!claimedADeadLink);
        QVERIFY(puck.connected);
        QCOMPARE(puck.linksMade, quint64(2));
    }

    // A connection asked for again while the first attempt has not been answered joins that
    // attempt: were a second one made, the first one's failure would be taken for the end of
    // both, the second link would come up unowned, and picking another puck would leave it open.
    void askingAgainWhileAnAttemptIsUnansweredJoinsIt()
    {
        LinkFixture link;
        auto& a = link.world.addPuck(QStringLiteral("Zuve Puck A"), -50);
        auto& b = link.world.addPuck(QStringLiteral("Zuve Puck B"), -60);
        link.start();
        link.clock.advance(1);
        // With the adapter off, this first connect is refused. The adapter comes back on before
        // the refusal is delivered, and the second connect joins that pending attempt.
        link.world.setAdapterState(AdapterState::PoweredOff);
        link.bt->connectSelected(); // refused: the adapter is off
        link.world.setAdapterState(AdapterState::PoweredOn);
        link.bt->connectSelected(); // before that refusal is heard
        link.clock.advance(1);
        // Moves to puck B.
        link.connectTo(b);
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Connected); }));
        // One more second gives any stray link to A time to come up.
        link.clock.advance(1);
        QVERIFY(b.connected);
        QVERIFY(!a.connected);
    }

    // Connecting to the connected puck is answered "already connected"; when that link drops
    // before the answer, the answer is gone with it (as with BlueZ) and cannot be taken for the
    // next link's connection while that one is still being made.
    void alreadyConnectedAnswerOfALinkThatDroppedIsNotTheNextLinks()
    {
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        // Connected to the puck, so the next connect is answered "already connected".
        link.connectTo(puck);
        link.bt->connectSelected();
        // The link drops before that answer arrives.
        link.world.dropLink(puck.id, QStringLiteral("Connection timed out"));
        // The drop takes the link to Idle within one second.
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Idle); }, 1.0, 0.001));
        link.bt->connectSelected();
        bool claimedADeadLink = false;
        // Latches true if discovery is ever claimed while the puck has no link, which would mean
        // the stale answer was taken for the new connection.
        QVERIFY(link.advanceUntil([&] {
            claimedADeadLink = claimedADeadLink || (link.bt->state().is(Kind::Discovering) && !puck.connected);
            return link.bt->state().is(Kind::Connected);
        }, 5.0, 0.001));
        QVERIFY(!claimedADeadLink);
    }

    void connectingWithoutAUsableChoiceIsRefused()
    {
        LinkFixture link;
        link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        link.start();
        StdoutCapture out;
        link.bt->connectSelected(); // nothing seen yet, nothing selected
        link.clock.advance(1);
        // An id that no listed device has.
        link.bt->setSelectedID(QUuid("33333333-3333-3333-3333-333333333333"));
        link.bt->connectSelected(); // selected, but not in the list
        // Both refusals leave scanning untouched.
        QVERIFY(link.bt->state().is(Kind::Scanning));
        // Each refusal logs the same line once.
        QCOMPARE(out.lines().filter(QStringLiteral("No device selected")),
                 (QStringList{QStringLiteral("[BT] No device selected"), QStringLiteral("[BT] No device selected")}));
        QVERIFY(link.central->isScanning());
    }

    void disconnectWithoutAPeripheralGoesStraightToIdle()
    {
        LinkFixture link;
        link.start();
        link.clock.advance(1);
        StdoutCapture out;
        // With nothing to disconnect, Idle is reached at once and nothing is logged, even a second
        // later.
        link.bt->disconnect();
        QVERIFY(link.bt->state().is(Kind::Idle));
        link.clock.advance(1);
        QVERIFY(out.lines().isEmpty());
    }

    void connectionFailureAndDrops_data()
    {
        // Four ways a link ends or never starts. Each must log exactly one line and end in Idle.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("refused") << "refuse" << "[BT] Connect failed: Connection refused by the puck";
        QTest::newRow("dropped with a reason") << "drop" << "[BT] Disconnected: Connection timed out";
        QTest::newRow("dropped cleanly") << "clean drop" << "[BT] Disconnected";
        QTest::newRow("user disconnects") << "disconnect" << "[BT] Disconnected";
    }
    void connectionFailureAndDrops()
    {
        QFETCH(QString, fault);
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        // The refusal is set up before start, so the first connect attempt meets it.
        if (fault == QLatin1String("refuse")) {
            puck.puck->faults.refuseConnection = QStringLiteral("Connection refused by the puck");
            link.start();
            link.clock.advance(1);
            link.bt->connectSelected();
        } else {
            link.connectTo(puck);
            // A full connection has discovered control, data and telemetry characteristics before
            // it is ended.
            QVERIFY(link.bt->ctrlChar() && link.bt->dataChar() && link.bt->teleChar());
        }
        // Capture starts after setup, so only the line from the ending is counted.
        StdoutCapture out;
        if (fault == QLatin1String("drop"))
            link.world.dropLink(puck.id, QStringLiteral("Connection timed out"));
        else if (fault == QLatin1String("clean drop"))
            link.world.dropLink(puck.id);
        else if (fault == QLatin1String("disconnect")) {
            link.bt->disconnect();
            // A user disconnect passes through Disconnecting before Idle.
            QVERIFY(link.bt->state().is(Kind::Disconnecting));
        }
        link.clock.advance(1);
        QVERIFY(link.bt->state().is(Kind::Idle));
        QTEST(out.lines().value(0), "logLine");
        QCOMPARE(out.lines().size(), 1); // nothing reconnects or rescans by itself
        if (fault == QLatin1String("refuse")) {
            QVERIFY(link.bt->peripheral()); // kept: the user may try again
        } else {
            // A lost link clears the peripheral and the control and data characteristics.
            QVERIFY(!link.bt->peripheral() && !link.bt->ctrlChar() && !link.bt->dataChar());
            QVERIFY(link.bt->teleChar()); // kept until the next discovery replaces it
        }
    }

    void discoveryProblemsAreLoggedAndLeaveTheLinkDiscovering_data()
    {
        // Three discovery faults. Each logs one line after the connection line.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("service discovery error") << "service error" << "[BT] Service discovery error: GATT database unavailable";
        QTest::newRow("service missing") << "no service" << "[BT] Zuve service not found";
        QTest::newRow("characteristic discovery error") << "char error" << "[BT] Char discovery error: Attribute not found";
    }
    void discoveryProblemsAreLoggedAndLeaveTheLinkDiscovering()
    {
        QFETCH(QString, fault);
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        sim::PuckFaults& faults = puck.puck->faults;
        if (fault == QLatin1String("service error"))
            faults.serviceDiscoveryError = QStringLiteral("GATT database unavailable");
        else if (fault == QLatin1String("no service"))
            faults.hideService = true;
        else
            faults.characteristicDiscoveryError = QStringLiteral("Attribute not found");
        link.start();
        link.clock.advance(1);
        StdoutCapture out;
        link.bt->connectSelected();
        link.clock.advance(2);
        // Exactly two lines: the connection, then the fault.
        QCOMPARE(out.lines().value(0), QStringLiteral("[BT] Connected, discovering services"));
        QTEST(out.lines().value(1), "logLine");
        QCOMPARE(out.lines().size(), 2);
        // A discovery fault neither advances nor disconnects: the state stays Discovering and the
        // puck stays connected.
        QVERIFY(link.bt->state().is(Kind::Discovering));
        QVERIFY(link.world.device(puck.id)->connected);
    }

    void missingCharacteristicsStillConnect_data()
    {
        QTest::addColumn<QList<QUuid>>("missing");
        QTest::addColumn<bool>("ctrlWithoutNotify");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("no control characteristic")
            << QList<QUuid>{ZUVE_CTRL_UUID} << false << "[BT] Characteristics ready (ctrl=false data=true)";
        QTest::newRow("no data characteristic")
            << QList<QUuid>{ZUVE_DATA_UUID} << false << "[BT] Characteristics ready (ctrl=true data=false)";
        // Every Zuve characteristic is missing, yet the link still reaches Connected.
        QTest::newRow("none at all") << ZUVE_CHARACTERISTIC_UUIDS << false << "[BT] Characteristics ready (ctrl=false data=false)";
        // Nothing is missing, but the control characteristic cannot notify; it still counts as
        // present.
        QTest::newRow("control cannot notify") << QList<QUuid>{} << true << "[BT] Characteristics ready (ctrl=true data=true)";
    }
    void missingCharacteristicsStillConnect()
    {
        QFETCH(QList<QUuid>, missing);
        QFETCH(bool, ctrlWithoutNotify);
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        puck.puck->faults.missingCharacteristics = missing;
        puck.puck->faults.ctrlWithoutNotify = ctrlWithoutNotify;
        StdoutCapture out;
        link.connectTo(puck);
        link.clock.advance(0.1);
        QVERIFY(link.bt->state().is(Kind::Connected));
        QTEST(out.lines().last(), "logLine");
        // Notifications: the control characteristic only when it can notify, the four inbound
        // ones whenever present, the data characteristic never.
        const sim::SimPuck& firmware = *puck.puck;
        QCOMPARE(firmware.isSubscribed(ZUVE_CTRL_UUID), !missing.contains(ZUVE_CTRL_UUID) && !ctrlWithoutNotify);
        QVERIFY(!firmware.isSubscribed(ZUVE_DATA_UUID));
        // Each inbound characteristic is subscribed exactly when it exists.
        for (const QUuid& inbound : {ZUVE_TELE_UUID, ZUVE_CHAT_UUID, ZUVE_AUDIO_UUID, ZUVE_BACKUP_UUID})
            QCOMPARE(firmware.isSubscribed(inbound), !missing.contains(inbound));
    }

    void lastListedCharacteristicOfAnIdentifierIsUsed()
    {
        LinkFixture link;
        // Advertising with no name that only solicits the service.
        sim::SimAdvertising nameless;
        nameless.solicitedServiceUuids = {ZUVE_SERVICE_UUID};
        auto& puck = link.world.addDevice(nameless, true);
        link.connectTo(puck);
        const PeripheralId peripheral = puck.id;
        const GattService service{ZUVE_SERVICE_UUID, QStringLiteral("s")};
        // Hands in a discovery result that lists the data identifier twice, with handles "first"
        // and "second".
        link.bt->characteristicsDiscovered(peripheral, service,
                                           {{ZUVE_DATA_UUID, CharacteristicProperty::Write, QStringLiteral("first")},
                                            {ZUVE_DATA_UUID, CharacteristicProperty::Write, QStringLiteral("second")}},
                                           std::nullopt);
        link.clock.settle();
        // The later entry replaces the earlier one.
        QCOMPARE(link.bt->dataChar()->handle, QStringLiteral("second"));
        QCOMPARE(link.bt->state().device()->name, QStringLiteral("Zuve Puck")); // no name known: the default
    }

    void notificationsAreRoutedByCharacteristicOnly()
    {
        LinkFixture link;
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        // Pushes the puck's own telemetry far past the test's span, so only the values handed in
        // here arrive.
        puck.puck->telemetryInterval = 1e6;
        link.connectTo(puck);
        const PeripheralId peripheral = puck.id;
        const QByteArray ack = R"({"resp":"ok"})";
        StdoutCapture out;
        // An acknowledgement on an unknown characteristic, and empty values on control and
        // telemetry, must all be ignored.
        link.bt->valueUpdated(peripheral, {QUuid::createUuid(), CharacteristicProperty::Notify, {}}, ack);
        link.bt->valueUpdated(peripheral, {ZUVE_CTRL_UUID, CharacteristicProperty::Notify, {}}, std::nullopt);
        link.bt->valueUpdated(peripheral, {ZUVE_TELE_UUID, CharacteristicProperty::Notify, {}}, std::nullopt);
        link.clock.settle();
        // Nothing is logged and no telemetry sample appears.
        QVERIFY(out.lines().isEmpty());
        QVERIFY(!link.bt->telemetry());
        // The same bytes on the control characteristic are an acknowledgement, handled a step later.
        link.bt->valueUpdated(peripheral, {ZUVE_CTRL_UUID, CharacteristicProperty::Notify, {}}, ack);
        // Not logged until the clock settles.
        QVERIFY(out.lines().isEmpty());
        link.clock.settle();
        QCOMPARE(out.lines(), QStringList{QStringLiteral("[BT] CTRL ack ok ok=true ")});
    }

    void lastEventFollowsTheLogOneStepLater()
    {
        LinkFixture link;
        link.start();
        link.clock.advance(1);
        // With no puck added, the scan finds nothing to choose.
        QCOMPARE(link.bt->lastEvent(), QStringLiteral("Scanning (unfiltered, will match by name + UUID)"));
        StdoutCapture out;
        link.bt->connectSelected();
        QCOMPARE(out.lines(), QStringList{QStringLiteral("[BT] No device selected")}); // written at once
        // lastEvent still shows the previous event until the clock settles.
        QCOMPARE(link.bt->lastEvent(), QStringLiteral("Scanning (unfiltered, will match by name + UUID)"));
        link.clock.settle();
        QCOMPARE(link.bt->lastEvent(), QStringLiteral("No device selected"));
    }
};

QTEST_GUILESS_MAIN(LinkDiscoveryTest)
#include "test_link_discovery.moc"
