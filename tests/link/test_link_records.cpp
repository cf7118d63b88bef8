// The link's value records and the derived read-outs of BluetoothManager.
#include "LinkFixture.h"

#include "link/LinkRecords.h"
#include "link/LogEscaping.h"

#include <QtTest>

using namespace zd;

namespace {
const QUuid idA{"11111111-1111-1111-1111-111111111111"};
const QUuid idB{"22222222-2222-2222-2222-222222222222"};
// Builds a device record from an id, a name and a signal strength that defaults to 0; the fourth
// field gets the same id as the first.
ZuveDevice puck(QUuid id, QString name, int rssi = 0)
{
    return {id, std::move(name), rssi, id};
}
} // namespace

class LinkRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // One row per LinkState case: the four cases that carry a device show its name in both the
    // summary and deviceName, while the five without one expect a null deviceName.
    void summaryAndDeviceName_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("deviceName"); // null when absent
        const ZuveDevice p = puck(idA, QStringLiteral("Zuve Puck"));
        QTest::newRow("selected") << LinkState::selected(p) << "Selected Zuve Puck" << "Zuve Puck";
        QTest::newRow("connecting") << LinkState::connecting(p) << "Connecting to Zuve Puck…" << "Zuve Puck";
        QTest::newRow("discovering") << LinkState::discovering(p) << "Discovering services on Zuve Puck…" << "Zuve Puck";
        QTest::newRow("connected") << LinkState::connected(p) << "Connected to Zuve Puck" << "Zuve Puck";
        // A null QString here, not an empty one, is what the test reads as "no device name
        // expected".
        QTest::newRow("idle") << LinkState::idle() << "Ready." << QString();
        QTest::newRow("off") << LinkState::bluetoothOff() << "Bluetooth is off." << QString();
        QTest::newRow("unavailable") << LinkState::bluetoothUnavailable() << "Bluetooth unavailable." << QString();
        QTest::newRow("scanning") << LinkState::scanning() << "Scanning…" << QString();
        QTest::newRow("disconnecting") << LinkState::disconnecting() << "Disconnecting…" << QString();
    }
    void summaryAndDeviceName()
    {
        QFETCH(LinkState, state);
        QFETCH(QString, summary);
        QFETCH(QString, deviceName);
        QCOMPARE(state.summary(), summary);
        // Presence is checked first, so a missing name fails apart from a wrong one; the value is
        // compared only when the state has one.
        QCOMPARE(state.deviceName().has_value(), !deviceName.isNull());
        if (state.deviceName())
            QCOMPARE(*state.deviceName(), deviceName);
    }

    void statesCompareByCaseAndDeviceId()
    {
        const ZuveDevice a = puck(idA, QStringLiteral("Alpha"), -40);
        const ZuveDevice aRenamed = puck(idA, QStringLiteral("Renamed"), -90);
        const ZuveDevice b = puck(idB, QStringLiteral("Alpha"), -40);
        // Device records compare by id only: a different name and signal strength still compare
        // equal, while the same name under another id does not.
        QVERIFY(a == aRenamed);
        QVERIFY(!(a == b));
        // States compare by their case and, where they carry a device, by that device's id; a
        // default-constructed state equals idle.
        QVERIFY(LinkState::connected(a) == LinkState::connected(aRenamed));
        QVERIFY(!(LinkState::connected(a) == LinkState::discovering(a)));
        QVERIFY(!(LinkState::connected(a) == LinkState::connected(b)));
        QVERIFY(LinkState() == LinkState::idle());
        QVERIFY(!(LinkState::idle() == LinkState::scanning()));
    }

    void transferStatusComparesMessages()
    {
        // Failed statuses compare by their message as well as by case, and the default status is
        // pending.
        QVERIFY(TransferStatus::failed(QStringLiteral("x")) == TransferStatus::failed(QStringLiteral("x")));
        QVERIFY(!(TransferStatus::failed(QStringLiteral("x")) == TransferStatus::failed(QStringLiteral("y"))));
        QVERIFY(!(TransferStatus::done() == TransferStatus::pending()));
        QVERIFY(TransferStatus() == TransferStatus::pending());
        // Sending and finalizing count as unfinished; done and failed do not, whatever the
        // failure's message.
        QVERIFY(TransferStatus::sending().isUnfinished() && TransferStatus::finalizing().isUnfinished());
        QVERIFY(!TransferStatus::done().isUnfinished() && !TransferStatus::failed({}).isUnfinished());
    }

    // The age read-outs, across their boundaries, for a connection that completed and ended.
    void ageOfLastConnection_data()
    {
        // elapsed is the whole time from connecting to the read-out. The text truncates: below 60
        // s in whole seconds, then whole minutes, then whole hours, so 7300 s reads 2h. recent
        // holds below 300 s, so 299 s is recent and 300 s is not.
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QString>("lastSeen");
        QTest::addColumn<bool>("recent");
        QTest::newRow("under a second") << 0.5 << "0s ago" << true;
        QTest::newRow("59.9 s truncates") << 59.9 << "59s ago" << true;
        QTest::newRow("60 s") << 60.0 << "1 min ago" << true;
        QTest::newRow("299 s") << 299.0 << "4 min ago" << true;
        QTest::newRow("300 s") << 300.0 << "5 min ago" << false;
        QTest::newRow("3599 s") << 3599.0 << "59 min ago" << false;
        QTest::newRow("3600 s") << 3600.0 << "1h ago" << false;
        QTest::newRow("7300 s") << 7300.0 << "2h ago" << false;
    }
    void ageOfLastConnection()
    {
        QFETCH(double, elapsed);
        QFETCH(QString, lastSeen);
        QFETCH(bool, recent);

        LinkFixture link;
        const auto& device = link.world.addPuck(QStringLiteral("Zuve Puck One"), -50);
        link.connectTo(device);
        QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
        // The link is up here, and a live connection is never counted as recent.
        QVERIFY(!link.bt->isRecentlyConnected()); // never "recent" while connected
        // Taken while connected, so every age below is measured from this moment.
        const QDateTime connectedAt = *link.bt->lastConnectedAt();

        link.bt->disconnect();
        // A tenth of a second lets the disconnection complete before the age is set.
        link.clock.advance(0.1);
        // Moves the clock by what is left to make the age since connecting exactly elapsed,
        // however long connecting and disconnecting took: for elapsed 300 with 0.1 s already gone,
        // it advances 299.9 s.
        link.clock.advance(elapsed - link.clock.secondsSince(connectedAt));
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));
        QCOMPARE(link.bt->lastSeenText().value_or(QString()), lastSeen);
        QCOMPARE(link.bt->isRecentlyConnected(), recent);
        // The last connected device is still kept, under its name, after the link has ended.
        QCOMPARE(link.bt->lastConnectedDevice()->name, QStringLiteral("Zuve Puck One"));
    }

    // Before any connection there is no last-seen text and nothing is recent, even with a scan
    // running for a second.
    void noAgeBeforeAnyConnection()
    {
        LinkFixture link;
        link.start();
        link.clock.advance(1);
        QVERIFY(!link.bt->lastSeenText());
        QVERIFY(!link.bt->isRecentlyConnected());
    }

    void peerTextIsEscapedForTheLog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain text as it came") << "Zuve Puck Den" << "Zuve Puck Den";
        QTest::newRow("our own punctuation") << "Connecting to Den… → — ½" << "Connecting to Den… → — ½";
        // Escaping the line feed keeps a peer's text from starting a log line of its own that
        // looks like a "[BT]" line.
        QTest::newRow("line feed") << "a\n[BT] forged" << "a\\n[BT] forged";
        QTest::newRow("carriage return") << "a\rb" << "a\\rb";
        QTest::newRow("tab") << "a\tb" << "a\\tb";
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "a\\x00b";
        QTest::newRow("escape sequence") << "\x1b[2J" << "\\x1b[2J";
        QTest::newRow("delete") << "a\x7f" << "a\\x7f";
        QTest::newRow("C1 next line") << QStringLiteral("a") + QChar(0x85) + QStringLiteral("b") << "a\\x85b";
        QTest::newRow("line separator") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") << "a\\u{2028}b";
        QTest::newRow("paragraph separator") << QString(QChar(0x2029)) << "\\u{2029}";
        QTest::newRow("right-to-left override") << QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("txt") << "evil\\u{202E}txt";
        QTest::newRow("isolates") << QString(QChar(0x2066)) + QChar(0x2069) << "\\u{2066}\\u{2069}";
        // The input is a backslash followed by n; the backslash is not doubled, so it logs as the
        // same two characters.
        QTest::newRow("a backslash stays") << "C:\\n" << "C:\\n";
        QTest::newRow("emoji with a joiner stays") << QStringLiteral("👩\u200D💻") << QStringLiteral("👩\u200D💻");
        QTest::newRow("empty") << "" << "";
    }
    void peerTextIsEscapedForTheLog()
    {
        QFETCH(QString, text);
        QTEST(escapeForLog(text), "logged");
    }

    // A name is returned only when there is a selected id and that id is in the device list.
    void selectedDeviceNameNeedsThePuckInTheList()
    {
        LinkFixture link;
        const auto& one = link.world.addPuck(QStringLiteral("Zuve Puck One"), -50);
        link.start();
        // Right after start nothing has been heard yet, so there is no name.
        QVERIFY(!link.bt->selectedDeviceName());
        link.clock.advance(1);
        // After a second of scanning, the only puck is listed and selected by default.
        QCOMPARE(link.bt->selectedDeviceName().value_or(QString()), QStringLiteral("Zuve Puck One"));
        // An id that matches no listed device is kept as the selection but yields no name.
        link.bt->setSelectedID(QUuid("33333333-3333-3333-3333-333333333333"));
        QVERIFY(link.bt->selectedID());
        QVERIFY(!link.bt->selectedDeviceName());
        link.bt->setSelectedID(one.id);
        QCOMPARE(link.bt->selectedDeviceName().value_or(QString()), QStringLiteral("Zuve Puck One"));
    }
};

QTEST_GUILESS_MAIN(LinkRecordsTest)
#include "test_link_records.moc"
