// BluezCentral against the stand-in BlueZ on a private bus: what it asks BlueZ for, and what it
// reports to its delegate, in which order, and never from inside a call made to it.
#include "BluezRig.h"

#include "link/GattIds.h"
#include "link/bluez/BluezCentral.h"

#include <QtTest>

using namespace zd;

namespace {

// Writes every report as one line, so that a whole exchange compares as a list.
class RecordingDelegate final : public CentralDelegate {
public:
    // One line per delegate report, in arrival order; tests compare it whole or search it for
    // exact lines.
    QStringList events;
    // Every advertisement received, including repeats; only this list and the two below keep the
    // full objects, not just their text.
    QList<Advertisement> advertisements;
    // Only the latest report's lists are kept; each discovery report overwrites the previous one.
    QList<GattService> services;
    QList<GattCharacteristic> characteristics;
    int depth = 0; // > 0 while the test is inside a call to the central
    // Set once and never cleared by the delegate itself; cleanup checks it after each test
    // function.
    bool reentered = false;

    // Keeps only the link-level lines (connected, failed, disconnected), in their original order,
    // so lifecycle tests ignore state, value and lost reports.
    QStringList connectionEvents() const
    {
        QStringList out;
        for (const QString& event : events)
            if (event.startsWith(QLatin1String("connected")) || event.startsWith(QLatin1String("failed"))
                || event.startsWith(QLatin1String("disconnected")))
                out.append(event);
        return out;
    }

    void centralStateChanged() override { note(QStringLiteral("state changed")); }
    // Advertisements are stored but not written to events, so scanning does not flood the exchange
    // that tests compare.
    void advertisementSeen(const Advertisement& advertisement) override
    {
        check();
        advertisements.append(advertisement);
    }
    void peripheralConnected(const PeripheralId& peripheral) override { note(QStringLiteral("connected ") + who(peripheral)); }
    void peripheralFailedToConnect(const PeripheralId& peripheral, const std::optional<QString>& error) override
    {
        note(QStringLiteral("failed ") + who(peripheral) + because(error));
    }
    void peripheralDisconnected(const PeripheralId& peripheral, const std::optional<QString>& error) override
    {
        note(QStringLiteral("disconnected ") + who(peripheral) + because(error));
    }
    void servicesDiscovered(const PeripheralId&, const QList<GattService>& found, const std::optional<QString>& error) override
    {
        services = found;
        note(QStringLiteral("services") + because(error));
    }
    void characteristicsDiscovered(const PeripheralId&, const GattService&, const QList<GattCharacteristic>& found,
                                   const std::optional<QString>& error) override
    {
        characteristics = found;
        note(QStringLiteral("characteristics") + because(error));
    }
    void valueUpdated(const PeripheralId&, const GattCharacteristic& characteristic, const std::optional<QByteArray>& value) override
    {
        // A report that carries no value shows as "(none)", so it still produces one line.
        note(QStringLiteral("value %1 %2").arg(uuidText(characteristic.uuid), QString::fromUtf8(value.value_or("(none)"))));
    }
    void writeCompleted(const PeripheralId&, const GattCharacteristic& characteristic, const std::optional<QString>& error) override
    {
        // Yields, for example, "write <uuid> ok" or "write <uuid> failed: <error>"; writeReports
        // compares these strings exactly.
        note(QStringLiteral("write ") + uuidText(characteristic.uuid) + (error ? QStringLiteral(" failed: ") + *error : QStringLiteral(" ok")));
    }
    void readyToSendWithoutResponse(const PeripheralId&) override { note(QStringLiteral("ready to send")); }
    void peripheralLost(const PeripheralId& peripheral) override { note(QStringLiteral("lost ") + who(peripheral)); }

private:
    void check()
    {
        if (depth > 0)
            reentered = true;
    }
    void note(const QString& event)
    {
        check();
        events.append(event);
    }
    // Devices 1 to 4 are written as their command-line index, so expected lines read "connected
    // 1". Any other identifier is written in full.
    static QString who(const PeripheralId& peripheral)
    {
        for (int index = 1; index <= 4; ++index)
            if (peripheral == BluezRig::peripheralId(index))
                return QString::number(index);
        return peripheral.toString();
    }
    // With no error, the line has no ": " suffix, as in "disconnected 1"; with one, it becomes
    // "disconnected 1: Connection timeout".
    static QString because(const std::optional<QString>& error) { return error ? QStringLiteral(": ") + *error : QString(); }
};

// Chooses what connectionLifecycle does once the link is up, or, for Nothing and Cancel, right
// after asking to connect.
enum class Then { Nothing, Cancel, CancelWhenConnected, WriteData, RemoveDevice, UnplugAdapter, StopBluez, PowerOff };

} // namespace

// Q_DECLARE_METATYPE lets QTest::addColumn<Then> store the enum in a data row.
Q_DECLARE_METATYPE(Then)

class BluezCentralTest : public QObject {
    Q_OBJECT
    BluezRig rig;
    // The delegate is a member, so the central's pointer to it stays valid across tests; cleanup
    // assigns a fresh one to the same object.
    RecordingDelegate delegate;
    std::unique_ptr<BluezCentral> central;

    // Every call into the central goes through here, so that a report made from inside one shows.
    template <typename Call>
    void call(Call&& body)
    {
        // The depth is raised only around the body. A report made synchronously inside the call
        // finds depth > 0 and sets reentered, while reports delivered later from the event loop
        // find 0.
        ++delegate.depth;
        body();
        --delegate.depth;
    }

    void startCentral()
    {
        central = std::make_unique<BluezCentral>();
        // setDelegate also goes through call(), so a state report made inside it counts as
        // reentrant too.
        call([&] { central->setDelegate(&delegate); });
    }

    bool waitForState(AdapterState state)
    {
        // Both conditions are needed: the central must be in the state and must have announced a
        // change. Callers clear events beforehand, so a stale announcement cannot satisfy the
        // wait.
        return QTest::qWaitFor([&] { return central->state() == state && delegate.events.contains(QLatin1String("state changed")); }, 10000);
    }

    std::optional<Advertisement> advertisementOf(const PeripheralId& peripheral) const
    {
        // Searches from the newest entry, so the most recent advertisement of a device wins.
        for (auto it = delegate.advertisements.crbegin(); it != delegate.advertisements.crend(); ++it)
            if (it->peripheral == peripheral)
                return *it;
        return std::nullopt;
    }

    // Scans until the first device is heard, then connects to it.
    bool connectFirst()
    {
        // Scanning only starts once the adapter is powered.
        if (!waitForState(AdapterState::PoweredOn))
            return false;
        call([&] { central->scanForPeripherals(); });
        if (!QTest::qWaitFor([&] { return advertisementOf(BluezRig::peripheralId(1)).has_value(); }, 10000))
            return false;
        // Both calls go in one call() block, so a report made from inside either one is caught.
        call([&] {
            central->stopScan();
            central->connectPeripheral(BluezRig::peripheralId(1));
        });
        return true;
    }

    GattCharacteristic discoveredCharacteristic(const QUuid& uuid) const
    {
        for (const GattCharacteristic& c : delegate.characteristics)
            if (c.uuid == uuid)
                return c;
        // A characteristic that was never discovered comes back default-constructed rather than
        // failing here; the test then sees the central's reaction to it.
        return {};
    }

    // Connects to the first device and lists the puck's characteristics.
    bool connectAndDiscover()
    {
        // connectFirst only requests the link, so this also waits for the "connected 1" report.
        if (!connectFirst() || !QTest::qWaitFor([&] { return delegate.events.contains(QLatin1String("connected 1")); }, 10000))
            return false;
        call([&] { central->discoverServices(BluezRig::peripheralId(1), {ZUVE_SERVICE_UUID}); });
        // The filter names the puck service, so exactly one service must come back; the unfiltered
        // list in gattRoundTrip has two.
        if (!QTest::qWaitFor([&] { return delegate.events.contains(QLatin1String("services")); }, 10000)
            || delegate.services.size() != 1)
            return false;
        call([&] { central->discoverCharacteristics(BluezRig::peripheralId(1), delegate.services.first(), ZUVE_CHARACTERISTIC_UUIDS); });
        return QTest::qWaitFor([&] { return delegate.events.contains(QLatin1String("characteristics")); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QString why;
        // Runs once for the whole test: every later system-bus use in this process must reach the
        // private bus.
        QVERIFY2(rig.startBus(&why), qPrintable(why));
    }

    void cleanup()
    {
        // The central is destroyed before the simulator stops, so the simulator going away reaches
        // no central.
        central.reset();
        rig.stopSim();
        // This is checked before the delegate is replaced, since the fresh delegate starts with
        // reentered false.
        QVERIFY2(!delegate.reentered, "a report came from inside a call to the central");
        delegate = RecordingDelegate();
    }

    void followsBluezAndItsAdapter()
    {
        startCentral();
        // The central starts before any simulator, so it has to report Unsupported on its own.
        QVERIFY(waitForState(AdapterState::Unsupported)); // nobody owns org.bluez yet
        QVERIFY(!central->isScanning());

        // Each step is an action on the rig and the state the central must then report. The
        // sequence is: power cycle, adapter unplug and replug, BlueZ leaving, and BlueZ returning
        // with the adapter off.
        const QList<std::pair<std::function<bool()>, AdapterState>> steps{
            {[&] { return rig.startSim({QStringLiteral("--puck=-50:Zuve Puck")}); }, AdapterState::PoweredOn},
            {[&] { return rig.setPowered(false); }, AdapterState::PoweredOff},
            {[&] { return rig.setPowered(true); }, AdapterState::PoweredOn},
            {[&] { return rig.plugAdapter(false); }, AdapterState::Unsupported},
            {[&] { return rig.plugAdapter(true); }, AdapterState::PoweredOn},
            {[&] { rig.stopSim(); return true; }, AdapterState::Unsupported},
            {[&] { return rig.startSim({QStringLiteral("--powered-off")}); }, AdapterState::PoweredOff},
        };
        for (const auto& [step, state] : steps) {
            // Clearing the events makes waitForState require a fresh announcement for every step,
            // even when a step returns to a state seen earlier.
            delegate.events.clear();
            QVERIFY(step());
            // The failure message prints the expected state as its integer value.
            QVERIFY2(waitForState(state), qPrintable(QStringLiteral("expected state %1").arg(int(state))));
        }
    }

    void scanningUsesOneFilteredSession()
    {
        QVERIFY(rig.startSim({QStringLiteral("--puck=-50:Zuve Puck")}));
        startCentral();
        QVERIFY(waitForState(AdapterState::PoweredOn));
        call([&] { central->scanForPeripherals(); });
        QVERIFY(central->isScanning());
        // StartDiscovery can reach the simulator after scanForPeripherals returns, so its log is
        // polled.
        QTRY_VERIFY_WITH_TIMEOUT(rig.simLog().contains(QLatin1String("[sim] StartDiscovery")), 10000);
        const QStringList log = rig.simLog();
        // The RSSI entry must be an int16 at the floor: it is what lifts BlueZ's 8 dBm threshold.
        const qsizetype filter = log.indexOf(QLatin1String("[sim] SetDiscoveryFilter DuplicateData=true(b) RSSI=-127(n) Transport=le(s)"));
        QVERIFY2(filter >= 0, qPrintable(log.join(QLatin1Char('\n'))));
        // The filter has to be set before discovery starts, so its log line must come first.
        QVERIFY(filter < log.indexOf(QLatin1String("[sim] StartDiscovery")));
        QTRY_VERIFY_WITH_TIMEOUT(advertisementOf(BluezRig::peripheralId(1)).has_value(), 10000);

        call([&] { central->stopScan(); });
        QVERIFY(!central->isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(rig.simLog().contains(QLatin1String("[sim] StopDiscovery")), 10000);
        // Three lines contain "Discovery": SetDiscoveryFilter, StartDiscovery and StopDiscovery. A
        // second filter or start would make it more.
        QCOMPARE(rig.simLog().filter(QStringLiteral("Discovery")).size(), 3); // one filter, one start, one stop
    }

    void advertisements_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QList<QUuid>>("services");
        QTest::addColumn<int>("rssi");
        // Each row is one device option and what the advertisement must then carry. The number
        // before the colon is the RSSI, and the text after it is the name.
        QTest::newRow("named puck") << "--puck=-45:Zuve Puck Alpha" << std::optional<QString>(QStringLiteral("Zuve Puck Alpha"))
                                    << QList<QUuid>{ZUVE_SERVICE_UUID} << -45;
        QTest::newRow("nameless puck") << "--puck=-61" << std::optional<QString>() << QList<QUuid>{ZUVE_SERVICE_UUID} << -61;
        // BlueZ publishes no solicited services, so nothing marks this one as a puck.
        QTest::newRow("puck soliciting its service") << "--soliciting-puck=-62" << std::optional<QString>() << QList<QUuid>{} << -62;
        QTest::newRow("other device") << "--device=-80:Headphones" << std::optional<QString>(QStringLiteral("Headphones"))
                                      << QList<QUuid>{} << -80;
    }
    void advertisements()
    {
        QFETCH(QString, device);
        // --rssi-jitter=0 makes the reported RSSI equal the configured one exactly.
        QVERIFY(rig.startSim({QStringLiteral("--rssi-jitter=0"), device}));
        startCentral();
        QVERIFY(waitForState(AdapterState::PoweredOn));
        call([&] { central->scanForPeripherals(); });
        const PeripheralId id = BluezRig::peripheralId(1);
        QTRY_VERIFY_WITH_TIMEOUT(advertisementOf(id).has_value(), 10000);
        const Advertisement seen = *advertisementOf(id);
        // The "name" column is checked three times: as the advertised local name, the peripheral's
        // name, and what the central returns for the id.
        QTEST(seen.localName, "name");
        QTEST(seen.peripheralName, "name");
        QTEST(seen.serviceUuids, "services");
        QTEST(seen.rssi, "rssi");
        QTEST(central->peripheralName(id), "name");
    }

    void identifierSurvivesBluezRestart()
    {
        // Both runs of the simulator get the same two devices, so only the restart lies between
        // the two rounds.
        const QStringList devices{QStringLiteral("--puck=-50:Zuve Puck A"), QStringLiteral("--puck=-60:Zuve Puck B")};
        QVERIFY(rig.startSim(devices));
        startCentral();
        QSet<PeripheralId> before;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(waitForState(AdapterState::PoweredOn));
            // Cleared each round, so the second round's identifiers come only from the restarted
            // simulator.
            delegate.advertisements.clear();
            call([&] { central->scanForPeripherals(); });
            QTRY_VERIFY_WITH_TIMEOUT(advertisementOf(BluezRig::peripheralId(1)).has_value(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(advertisementOf(BluezRig::peripheralId(2)).has_value(), 10000);
            QSet<PeripheralId> seen;
            for (const Advertisement& a : std::as_const(delegate.advertisements))
                seen.insert(a.peripheral);
            // Two devices must yield exactly two identifiers, not one per advertisement.
            QCOMPARE(seen.size(), 2);
            if (round == 0) {
                before = seen;
                rig.stopSim();
                // The central must first see BlueZ disappear; only then is the simulator started
                // again.
                QVERIFY(waitForState(AdapterState::Unsupported));
                delegate.events.clear();
                QVERIFY(rig.startSim(devices));
            } else {
                // Each identifier after the restart must equal one seen before it.
                QCOMPARE(seen, before);
            }
        }
    }

    void gattRoundTrip()
    {
        QVERIFY(rig.startSim({QStringLiteral("--puck=-50:Zuve Puck")}));
        startCentral();
        QVERIFY(connectAndDiscover());
        QCOMPARE(delegate.services.first().uuid, ZUVE_SERVICE_UUID);

        using namespace CharacteristicProperty;
        // Collects uuid and properties pairs in the order they were reported, so the comparison
        // checks the order as well as the content.
        QList<std::pair<QUuid, quint32>> listed;
        for (const GattCharacteristic& c : std::as_const(delegate.characteristics))
            listed.append({c.uuid, c.properties});
        const QList<std::pair<QUuid, quint32>> expected{
            {ZUVE_CTRL_UUID, Write | Notify}, {ZUVE_DATA_UUID, Write},         {ZUVE_TELE_UUID, Notify},
            {ZUVE_CHAT_UUID, Write | Notify}, {ZUVE_AUDIO_UUID, Notify},       {ZUVE_BACKUP_UUID, Write | Notify},
        };
        QCOMPARE(listed, expected);

        // Without a filter every service is listed, in handle order.
        delegate.events.clear();
        call([&] { central->discoverServices(BluezRig::peripheralId(1), {}); });
        QTRY_VERIFY_WITH_TIMEOUT(delegate.events.contains(QLatin1String("services")), 10000);
        QCOMPARE(delegate.services.size(), 2);
        QCOMPARE(delegate.services.last().uuid, ZUVE_SERVICE_UUID);

        // A control message: the write is reported, then the puck's answer arrives as a value.
        const GattCharacteristic ctrl = discoveredCharacteristic(ZUVE_CTRL_UUID);
        delegate.events.clear();
        call([&] {
            central->setNotifyValue(BluezRig::peripheralId(1), ctrl, true);
            // The JSON text is 56 bytes long, which is the count the simulator logs for this
            // write.
            central->writeValue(BluezRig::peripheralId(1), ctrl, R"({"cmd":"BEGIN","id":"X","name":"a","size":0,"sha256":""})");
        });
        // Two events are expected because the write's result and the notified answer arrive as
        // separate reports. setNotifyValue adds no line of its own.
        QTRY_COMPARE_WITH_TIMEOUT(delegate.events.size(), 2, 10000);
        QCOMPARE(delegate.events, (QStringList{QStringLiteral("write E7810A71-73AE-499D-8C15-FAA9AEF0C3F3 ok"),
                                               QStringLiteral(R"(value E7810A71-73AE-499D-8C15-FAA9AEF0C3F3 {"ok":true,"resp":"ok"})")}));
        // type=request shows the write was sent as a write with response.
        QVERIFY(rig.simLog().contains(QLatin1String("[sim] WriteValue e7810a71-73ae-499d-8c15-faa9aef0c3f3 56 bytes type=request")));
    }

    void writeReports_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QUuid>("characteristic");
        QTest::addColumn<QString>("report");
        // An empty "logged" entry means no warning is expected for that row.
        QTest::addColumn<QString>("logged"); // the whole error, in the diagnostic log
        // Each row's report keeps only a short reason, while the logged line carries the full
        // D-Bus error name and message.
        QTest::newRow("taken") << QStringList{} << ZUVE_DATA_UUID << "write E7810A71-73AE-499D-8C15-FAA9AEF0C3F4 ok" << "";
        QTest::newRow("puck refuses") << QStringList{QStringLiteral("--write-error=Insufficient Resources")} << ZUVE_DATA_UUID
                                      << "write E7810A71-73AE-499D-8C15-FAA9AEF0C3F4 failed: Insufficient Resources"
                                      << "/char0014 failed: org.bluez.Error.Failed: Insufficient Resources";
        QTest::newRow("not writable") << QStringList{} << ZUVE_TELE_UUID
                                      << "write E7810A71-73AE-499D-8C15-FAA9AEF0C3F5 failed: not supported by the puck"
                                      << "/char0017 failed: org.bluez.Error.NotSupported: Operation is not supported";
        QTest::newRow("never answered")
            << QStringList{QStringLiteral("--write-error=Did not receive a reply. Possible causes include: the remote "
                                          "application did not send a reply, the reply timeout expired."),
                           QStringLiteral("--write-error-name=org.freedesktop.DBus.Error.NoReply")}
            << ZUVE_DATA_UUID << "write E7810A71-73AE-499D-8C15-FAA9AEF0C3F4 failed: no reply from the puck"
            << "/char0014 failed: org.freedesktop.DBus.Error.NoReply: Did not receive a reply. Possible causes include: "
               "the remote application did not send a reply, the reply timeout expired.";
    }
    void writeReports()
    {
        QFETCH(QStringList, options);
        QFETCH(QUuid, characteristic);
        QFETCH(QString, logged);
        // The pattern is anchored at both ends and the expected tail is escaped, so the warning
        // must match exactly after the service path prefix.
        if (!logged.isEmpty()) // fails the test unless the warning comes
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^WriteValue /org/bluez/hci0/dev_[0-9A-F_]+/service0010")
                                                                  + QRegularExpression::escape(logged) + QLatin1Char('$')));
        QVERIFY(rig.startSim(QStringList{QStringLiteral("--puck=-50:Zuve Puck")} + options));
        startCentral();
        QVERIFY(connectAndDiscover());
        delegate.events.clear();
        // A single write, so exactly one report line must follow.
        call([&] { central->writeValue(BluezRig::peripheralId(1), discoveredCharacteristic(characteristic), "chunk"); });
        QTRY_COMPARE_WITH_TIMEOUT(delegate.events.size(), 1, 10000);
        QTEST(delegate.events.first(), "report");
    }

    void connectionLifecycle_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QStringList>("expected");
        // Each row gives the simulator options, the action taken, and the connection lines
        // expected in order.
        QTest::newRow("refused") << QStringList{QStringLiteral("--refuse-connection=le-connection-abort-by-remote")}
                                 << Then::Nothing << QStringList{QStringLiteral("failed 1: le-connection-abort-by-remote")};
        QTest::newRow("cancelled while connecting") << QStringList{QStringLiteral("--ignore-connection")} << Then::Cancel
                                                    << QStringList{QStringLiteral("disconnected 1")};
        QTest::newRow("cancelled when connected") << QStringList{} << Then::CancelWhenConnected
                                                  << QStringList{QStringLiteral("connected 1"), QStringLiteral("disconnected 1")};
        QTest::newRow("dropped by the puck") << QStringList{QStringLiteral("--drop-link-after-chunks=1")} << Then::WriteData
                                             << QStringList{QStringLiteral("connected 1"), QStringLiteral("disconnected 1: Connection timeout")};
        QTest::newRow("device removed") << QStringList{} << Then::RemoveDevice
                                        << QStringList{QStringLiteral("connected 1"), QStringLiteral("disconnected 1")};
        QTest::newRow("adapter unplugged") << QStringList{} << Then::UnplugAdapter
                                           << QStringList{QStringLiteral("connected 1"), QStringLiteral("disconnected 1")};
        QTest::newRow("BlueZ stops") << QStringList{} << Then::StopBluez
                                     << QStringList{QStringLiteral("connected 1"), QStringLiteral("disconnected 1")};
        QTest::newRow("adapter powered off") << QStringList{} << Then::PowerOff
                                             << QStringList{QStringLiteral("connected 1"),
                                                            QStringLiteral("disconnected 1: Connection terminated by local host")};
    }
    void connectionLifecycle()
    {
        QFETCH(QStringList, options);
        QFETCH(Then, then);
        QFETCH(QStringList, expected);
        QVERIFY(rig.startSim(QStringList{QStringLiteral("--puck=-50:Zuve Puck")} + options));
        startCentral();
        const PeripheralId puck = BluezRig::peripheralId(1);
        // With a refused or ignored connection the link never comes up, so these cases stop after
        // requesting it and skip discovery.
        if (then == Then::Cancel) {
            QVERIFY(connectFirst());
            call([&] { central->cancelPeripheralConnection(puck); });
        } else if (then == Then::Nothing) {
            QVERIFY(connectFirst());
        } else {
            QVERIFY(connectAndDiscover());
            switch (then) {
            case Then::CancelWhenConnected: call([&] { central->cancelPeripheralConnection(puck); }); break;
            // With --drop-link-after-chunks=1, this one data write makes the puck drop the link.
            case Then::WriteData: call([&] { central->writeValue(puck, discoveredCharacteristic(ZUVE_DATA_UUID), "chunk"); }); break;
            case Then::RemoveDevice: QVERIFY(rig.removeDevice(1)); break;
            case Then::UnplugAdapter: QVERIFY(rig.plugAdapter(false)); break;
            case Then::StopBluez: rig.stopSim(); break;
            case Then::PowerOff: QVERIFY(rig.setPowered(false)); break;
            default: break;
            }
        }
        // Waits for the count first, then compares the lines, so a late or extra line shows up as
        // a mismatch.
        QTRY_COMPARE_WITH_TIMEOUT(delegate.connectionEvents().size(), expected.size(), 10000);
        QCOMPARE(delegate.connectionEvents(), expected);
        // Whatever takes the device away tells the link it is gone, after the link's own end.
        const bool deviceGoes = then == Then::RemoveDevice || then == Then::UnplugAdapter || then == Then::StopBluez;
        if (deviceGoes) {
            QTRY_VERIFY_WITH_TIMEOUT(delegate.events.contains(QStringLiteral("lost 1")), 10000);
            // "lost 1" has to come after the last connection line, so the link's end is reported
            // first.
            QVERIFY(delegate.events.indexOf(QStringLiteral("lost 1")) > delegate.events.indexOf(expected.last()));
        } else {
            QVERIFY(!delegate.events.contains(QStringLiteral("lost 1")));
        }
        // Once BlueZ is gone, availability must name the missing stack rather than a missing
        // adapter.
        if (then == Then::StopBluez)
            QCOMPARE(central->availability(), BluetoothAvailability::StackMissing);
        if (then == Then::UnplugAdapter)
            QCOMPARE(central->availability(), BluetoothAvailability::NoAdapter);
    }
};

// QTEST_GUILESS_MAIN gives a core application, whose event loop the qWaitFor and QTRY waits run to
// deliver D-Bus replies and signals.
QTEST_GUILESS_MAIN(BluezCentralTest)
#include "test_bluez_central.moc"
