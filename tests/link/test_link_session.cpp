// A whole session as a user's terminal shows it: the adapter powers on with two pucks and a pair
// of headphones nearby, the strongest puck is connected, and the puck turns down one control
// message and accepts the next.
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/GattIds.h"

#include <QtTest>

using namespace zd;

class LinkSessionTest : public QObject {
    Q_OBJECT
private slots:
    void fromPowerOnToAcceptedControlMessage()
    {
        LinkFixture link;
        // Starting powered off makes the session log the power-on and leave BluetoothOff.
        link.world.setAdapterState(AdapterState::PoweredOff);
        // Builds an advertisement with the same local and peripheral name and no RSSI jitter, so
        // the order by signal strength is fixed.
        auto advertiser = [](std::optional<QString> name, QList<QUuid> services, int rssi) {
            sim::SimAdvertising s;
            s.localName = name;
            s.peripheralName = name;
            s.serviceUuids = std::move(services);
            s.rssi = rssi;
            s.rssiJitter = 0;
            return s;
        };
        // The strongest signal of all, but not a puck (second argument false) and advertising
        // another service; it must never be listed.
        link.world.addDevice(advertiser(QStringLiteral("WH-1000XM5"), {QUuid("0000110B-0000-1000-8000-00805F9B34FB")}, -38), false);
        // Matches by name only, since it advertises no service UUID.
        auto& den = link.world.addDevice(advertiser(QStringLiteral("Zuve Puck Den"), {}, -61), true);
        // Matches by the puck service UUID only, with no name; its puck turns down BEGIN with this
        // reason until the fault is cleared.
        auto& nameless = link.world.addDevice(advertiser(std::nullopt, {ZUVE_SERVICE_UUID}, -47), true);
        nameless.puck->faults.rejectBegin = QStringLiteral("storage full");

        StdoutCapture out;
        link.start();
        link.clock.advance(1);
        QVERIFY(link.bt->state().is(LinkState::Kind::BluetoothOff));

        link.world.setAdapterState(AdapterState::PoweredOn);
        link.clock.advance(1);
        // Only the two pucks are listed, ordered by RSSI: -47 comes before -61.
        QCOMPARE(link.bt->devices().size(), 2);
        QCOMPARE(link.bt->devices().at(0).id, nameless.id); // strongest first
        QCOMPARE(link.bt->devices().at(1).id, den.id);
        // The default selection is the first puck heard, not the strongest; the log below shows
        // the named one discovered first.
        QCOMPARE(link.bt->selectedID(), std::optional<QUuid>(den.id)); // the first one seen

        // Picks the nameless puck, which the summary shows under a fallback name.
        link.bt->select(link.bt->devices().at(0));
        link.bt->connectSelected();
        link.clock.advance(1);
        // State equality uses the device id, so this checks that the link is to the device picked.
        QVERIFY(link.bt->state() == LinkState::connected(link.bt->devices().at(0)));
        QCOMPARE(link.bt->state().summary(), QStringLiteral("Connected to Zuve Puck"));

        const QVariantMap beginMessage{{QStringLiteral("cmd"), QStringLiteral("BEGIN")},
                                       {QStringLiteral("id"), QStringLiteral("0F5C7A62-1B8E-4D39-A2C4-7E91B3D05F18")},
                                       {QStringLiteral("name"), QStringLiteral("plan.txt")},
                                       {QStringLiteral("size"), 0},
                                       {QStringLiteral("sha256"), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")}};
        std::optional<LinkResult> rejected, accepted;
        // Sends the message over the control characteristic with a 4.0 wait for the
        // acknowledgement; keepResult stores the outcome in rejected once it arrives.
        keepResult(link.bt->writeControlWithAck(beginMessage, *link.bt->peripheral(), *link.bt->ctrlChar(), 4.0), rejected);
        link.clock.advance(1);
        QVERIFY(rejected && !rejected->ok());
        // The puck's reason comes back as the error description.
        QCOMPARE(rejected->error().description, QStringLiteral("storage full"));
        QCOMPARE(rejected->error().code, 3);

        // With the fault cleared, the same BEGIN message is accepted.
        nameless.puck->faults.rejectBegin.reset();
        keepResult(link.bt->writeControlWithAck(beginMessage, *link.bt->peripheral(), *link.bt->ctrlChar(), 4.0), accepted);
        link.clock.advance(1);
        QVERIFY(accepted && accepted->ok());

        // The whole captured log: the headphones never appear, and an accepted ack logs an empty
        // message after "ok=true".
        QCOMPARE(out.lines(),
                 (QStringList{
                     QStringLiteral("[BT] Bluetooth powered on"),
                     QStringLiteral("[BT] Scanning (unfiltered, will match by name + UUID)"),
                     QStringLiteral("[BT] Discovered Zuve Puck Den RSSI=-61 (uuidMatch=false, nameMatch=true)"),
                     QStringLiteral("[BT] Discovered Zuve Puck RSSI=-47 (uuidMatch=true, nameMatch=false)"),
                     QStringLiteral("[BT] Connected, discovering services"),
                     QStringLiteral("[BT] Characteristics ready (ctrl=true data=true)"),
                     QStringLiteral("[BT] CTRL ack err ok=false storage full"),
                     QStringLiteral("[BT] CTRL ack ok ok=true "),
                 }));
        // lastEvent holds the latest log line without its "[BT] " prefix.
        QCOMPARE(link.bt->lastEvent(), QStringLiteral("CTRL ack ok ok=true "));
    }
};

QTEST_GUILESS_MAIN(LinkSessionTest)
#include "test_link_session.moc"
