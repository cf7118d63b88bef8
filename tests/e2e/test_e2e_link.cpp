// The whole link, end to end: BluetoothManager over the real BlueZ central, talking D-Bus to
// simulated pucks that zuve-puck-sim serves on a private bus. Checks what a user of the program
// would see: the event log, the list of pucks, the link's state, uploads, telemetry and backups.
#include "PrivateHomeMain.h"
#include "BluezRig.h"
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "link/GattIds.h"
#include "link/bluez/BluezCentral.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace zd;
using Kind = LinkState::Kind;

namespace {

// Every wait below uses this limit, except the uploads and the backup, which allow 60000 ms.
constexpr int PATIENCE = 20000; // ms: real processes on a busy machine

// Deterministic bytes from size and seed, so each test file has its own reproducible content and
// any damage to a byte shows in the comparisons. For example, pattern(1, 3) is the single byte (0
// + 51 + 0) & 0xff = 51.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 17 + i / 251) & 0xff);
    return bytes;
}

// The result is lowercase hex, as toHex produces. It is compared with the simulator's log lines
// and with the queue's sha256 field.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The link writes "[BT] " before each message on standard output, so expected messages need the
// same prefix to match captured lines.
QStringList withPrefix(const QStringList& messages)
{
    QStringList lines;
    for (const QString& message : messages)
        lines << QStringLiteral("[BT] ") + message;
    return lines;
}

} // namespace

// Each test starts the simulator with its options, then the link, waits on events or state, and
// compares the exact output. init and cleanup give every test a fresh directory, capture and link.
class EndToEndLinkTest : public QObject {
    Q_OBJECT
    BluezRig rig;
    SystemClock clock;
    // Created in init for each test. cleanup reads it and then resets it.
    std::unique_ptr<StdoutCapture> out;
    // Created by startLink, and only after the simulator in most tests. Reset first in cleanup.
    std::unique_ptr<BluetoothManager> bt;
    std::unique_ptr<QTemporaryDir> dir; // the user's files, and what the pucks kept
    // Every message of the link's log, in order, as lastEvent went through them. Waiting is done
    // on this: standard output is read once, for the exact lines, when a test is done waiting.
    QStringList events;

    void startLink()
    {
        bt = std::make_unique<BluetoothManager>(std::make_unique<BluezCentral>(), clock);
        // Each change appends the current lastEvent. The connection goes away with bt, because bt
        // is the sender.
        connect(bt.get(), &BluetoothManager::lastEventChanged, this, [this] { events << bt->lastEvent(); });
    }

    bool startSim(const QStringList& options)
    {
        // Every simulator run keeps the files it receives in this test's directory, which is where
        // kept() reads them.
        return rig.startSim(QStringList{QStringLiteral("--keep-received=") + dir->path()} + options);
    }

    // The link's log from the line saying it scans, on.
    QStringList logSinceScanning() const
    {
        const QStringList lines = out->lines();
        // If the scanning line is missing, lastIndexOf gives -1 and +1 makes it 0, so the whole
        // log is returned.
        return lines.mid(lines.lastIndexOf(QLatin1String("[BT] Scanning (unfiltered, will match by name + UUID)")) + 1);
    }

    bool waitForEvent(const QString& message)
    {
        // Polls the event list, not standard output, so the link's log can be awaited while the
        // capture is only read afterwards.
        return QTest::qWaitFor([&] { return events.contains(message); }, PATIENCE);
    }

    // A tap while the last upload still lets go of the puck is ignored: tap until one starts.
    bool startUpload()
    {
        // filter matches substrings, so each event mentioning "Starting upload flow" counts as one
        // flow.
        const auto flows = [this] { return events.filter(QStringLiteral("Starting upload flow")).size(); };
        const qsizetype before = flows();
        return QTest::qWaitFor(
            [&] {
                // The tap is repeated on every poll, but only while no new flow has appeared and
                // nothing is being sent, so it cannot start two flows.
                if (flows() == before && !bt->isSending())
                    bt->uploadToSelected();
                return flows() > before;
            },
            PATIENCE);
    }

    bool waitForDevices(qsizetype count)
    {
        // Uses >=, so hearing more devices than asked for also ends the wait.
        return QTest::qWaitFor([&] { return bt->devices().size() >= count; }, PATIENCE);
    }

    // Scans, takes the first puck heard and connects to it.
    bool connectToFirstPuck()
    {
        if (!waitForDevices(1))
            return false;
        // Takes the first entry in the list, which is the strongest one heard, as strongestFirst
        // shows.
        bt->select(bt->devices().first());
        bt->connectSelected();
        return QTest::qWaitFor([&] { return bt->state().is(Kind::Connected); }, PATIENCE);
    }

    QUrl userFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir->filePath(name));
        // A failed open or a short write returns an empty QUrl instead of a file URL.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return QUrl::fromLocalFile(file.fileName());
    }

    QByteArray kept(const QString& name) const
    {
        QFile file(dir->filePath(name));
        // Returns empty bytes when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The flow ends by letting go of the puck after a short pause; only then is it over.
    bool waitForRelease(qsizetype flows)
    {
        // First waits until the flows have announced their release, then until the link is idle.
        // The order matters because idle can also hold before the release starts.
        return QTest::qWaitFor([&] { return events.count(QLatin1String("Disconnecting after upload")) >= flows; }, PATIENCE)
               && QTest::qWaitFor([&] { return bt->state() == LinkState::idle(); }, PATIENCE);
    }

    bool uploadFinished() const
    {
        // Finished means that nothing is being sent and that no queued file has a status that is
        // still unfinished.
        return !bt->isSending()
               && std::none_of(bt->queue().cbegin(), bt->queue().cend(), [](const QueuedFile& f) { return f.status.isUnfinished(); });
    }

    QList<TransferStatus> statuses() const
    {
        // Statuses are listed in queue order, the order in which the files were enqueued.
        QList<TransferStatus> all;
        for (const QueuedFile& file : bt->queue())
            all << file.status;
        return all;
    }

private slots:
    void initTestCase()
    {
        QString why;
        // The private bus is started once for all tests. why receives the reason if it fails.
        QVERIFY2(rig.startBus(&why), qPrintable(why));
    }

    void init()
    {
        // A fresh directory is made per test, so the files kept from earlier tests cannot match.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        out = std::make_unique<StdoutCapture>();
        events.clear();
    }

    // The link is destroyed before the simulator stops. The captured lines are read while the
    // capture still exists.
    void cleanup()
    {
        bt.reset();
        rig.stopSim();
        const QStringList captured = out->lines();
        out.reset();
        // Only a failed test prints the captured output, the link's events and the simulator's log
        // to stderr.
        if (QTest::currentTestFailed()) {
            std::fprintf(stderr, "--- the test's output:\n%s\n--- the link's log:\n%s\n--- zuve-puck-sim:\n%s\n",
                         qPrintable(captured.join(QLatin1Char('\n'))), qPrintable(events.join(QLatin1Char('\n'))),
                         qPrintable(rig.simLog().join(QLatin1Char('\n'))));
        }
    }

    // Each row gives simulator device options and the exact Discovered lines expected after the
    // scanning line.
    void powerOnAndDiscovery_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QStringList>("discovered");
        QTest::newRow("named puck") << QStringList{QStringLiteral("--puck=-45:Zuve Puck Alpha")}
                                    << QStringList{QStringLiteral("Discovered Zuve Puck Alpha RSSI=-45 (uuidMatch=true, nameMatch=true)")};
        QTest::newRow("nameless puck") << QStringList{QStringLiteral("--puck=-60")}
                                       << QStringList{QStringLiteral("Discovered Zuve Puck RSSI=-60 (uuidMatch=true, nameMatch=false)")};
        QTest::newRow("known by its name only")
            << QStringList{QStringLiteral("--device=-55:Kitchen Zuve Puck 2")}
            << QStringList{QStringLiteral("Discovered Kitchen Zuve Puck 2 RSSI=-55 (uuidMatch=false, nameMatch=true)")};
        // BlueZ drops the services a device solicits: a nameless puck known only by them cannot be
        // told from any other device. Heard first in every round, it would be listed first.
        QTest::newRow("nameless puck soliciting its service")
            << QStringList{QStringLiteral("--soliciting-puck=-40"), QStringLiteral("--puck=-60")}
            << QStringList{QStringLiteral("Discovered Zuve Puck RSSI=-60 (uuidMatch=true, nameMatch=false)")};
        // Heard before the puck in every round, so by the time the puck is listed they were dropped.
        QTest::newRow("other devices dropped")
            << QStringList{QStringLiteral("--device=-40:Headphones"), QStringLiteral("--device=-42:zuve puck"),
                           QStringLiteral("--device=-44"), QStringLiteral("--puck=-70:Zuve Puck")}
            << QStringList{QStringLiteral("Discovered Zuve Puck RSSI=-70 (uuidMatch=true, nameMatch=true)")};
    }
    void powerOnAndDiscovery()
    {
        QFETCH(QStringList, devices);
        QFETCH(QStringList, discovered);
        // Zero jitter keeps each RSSI fixed, so the numbers in the Discovered lines can be
        // compared exactly.
        QVERIFY(startSim(QStringList{QStringLiteral("--rssi-jitter=0")} + devices));
        startLink();
        // Waits for as many devices as there are expected lines. The whole output is then compared
        // exactly, so any extra line fails the test.
        QVERIFY(waitForDevices(discovered.size()));
        QCOMPARE(bt->state(), LinkState::scanning());
        QCOMPARE(out->lines(), withPrefix(QStringList{QStringLiteral("Bluetooth powered on"),
                                                      QStringLiteral("Scanning (unfiltered, will match by name + UUID)")}
                                          + discovered));
    }

    void strongestFirst()
    {
        QVERIFY(startSim({QStringLiteral("--rssi-jitter=0"), QStringLiteral("--puck=-70:Zuve Puck A"),
                          QStringLiteral("--puck=-40:Zuve Puck B"), QStringLiteral("--puck=-55:Zuve Puck C")}));
        startLink();
        QVERIFY(waitForDevices(3));
        QStringList listed;
        // Devices come listed strongest first: -40, then -55, then -70.
        for (const ZuveDevice& device : bt->devices())
            listed << QStringLiteral("%1 %2").arg(device.name).arg(device.rssi);
        QCOMPARE(listed, (QStringList{QStringLiteral("Zuve Puck B -40"), QStringLiteral("Zuve Puck C -55"),
                                      QStringLiteral("Zuve Puck A -70")}));
        // The first puck heard became the choice; stronger ones heard later did not take it over.
        QCOMPARE(bt->selectedID(), std::optional<QUuid>(BluezRig::peripheralId(1)));
        QCOMPARE(bt->selectedDeviceName(), std::optional<QString>(QStringLiteral("Zuve Puck A")));
    }

    // notifying lists the characteristic UUIDs that the simulator must log StartNotify for, in the
    // order it logs them.
    void connecting_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<LinkState::Kind>("state");
        QTest::addColumn<QStringList>("notifying");
        const QString ctrl = QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f3");
        const QStringList inbound{QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f5"), QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f6"),
                                  QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f7"), QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f8")};
        QTest::newRow("all six characteristics")
            << QStringList{} << QStringList{QStringLiteral("Connected, discovering services"), QStringLiteral("Characteristics ready (ctrl=true data=true)")}
            << Kind::Connected << QStringList{ctrl} + inbound;
        QTest::newRow("no control characteristic")
            << QStringList{QStringLiteral("--missing-characteristic=ctrl")}
            << QStringList{QStringLiteral("Connected, discovering services"), QStringLiteral("Characteristics ready (ctrl=false data=true)")}
            << Kind::Connected << inbound;
        // Control without notify is still found (ctrl=true), but no StartNotify is sent for it, so
        // only the four inbound UUIDs remain.
        QTest::newRow("control without notify")
            << QStringList{QStringLiteral("--ctrl-without-notify")}
            << QStringList{QStringLiteral("Connected, discovering services"), QStringLiteral("Characteristics ready (ctrl=true data=true)")}
            << Kind::Connected << inbound;
        // Without the service the state stays Discovering and nothing is subscribed.
        QTest::newRow("service hidden") << QStringList{QStringLiteral("--hide-service")}
                                        << QStringList{QStringLiteral("Connected, discovering services"), QStringLiteral("Zuve service not found")}
                                        << Kind::Discovering << QStringList{};
        // The refusal text passes through as BlueZ's own words, and the link returns to Idle.
        QTest::newRow("connection refused") << QStringList{QStringLiteral("--refuse-connection=le-connection-abort-by-remote")}
                                            << QStringList{QStringLiteral("Connect failed: le-connection-abort-by-remote")} << Kind::Idle
                                            << QStringList{};
    }
    void connecting()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, log);
        QFETCH(LinkState::Kind, state);
        QFETCH(QStringList, notifying);
        QVERIFY(startSim(QStringList{QStringLiteral("--puck=-50:Zuve Puck")} + options));
        startLink();
        QVERIFY(waitForDevices(1));
        bt->select(bt->devices().first());
        bt->connectSelected();
        // Waits for the row's last expected line, then compares the whole log since scanning,
        // dropping the puck's Discovered line with mid(1).
        QVERIFY(waitForEvent(log.last()));
        QCOMPARE(logSinceScanning().mid(1), withPrefix(log)); // after the puck's Discovered line
        QTRY_COMPARE_WITH_TIMEOUT(bt->state().kind(), state, PATIENCE);
        if (state == Kind::Connected) {
            QCOMPARE(bt->state().deviceName(), std::optional<QString>(QStringLiteral("Zuve Puck")));
            // Waits until the expected number of StartNotify lines have appeared before collecting
            // them, because the subscriptions can arrive after the Connected state.
            QTRY_COMPARE_WITH_TIMEOUT(rig.simLog().filter(QStringLiteral("[sim] StartNotify")).size(), notifying.size(), PATIENCE);
        }
        QStringList notified;
        for (const QString& line : rig.simLog().filter(QStringLiteral("[sim] StartNotify")))
            notified << line.section(QLatin1Char(' '), 2);
        QCOMPARE(notified, notifying);
    }

    void uploadArrivesByteExact()
    {
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck")}));
        // The sizes include an empty file and a single byte, next to larger files of 5000 and 181
        // bytes.
        const QList<QByteArray> contents{pattern(5000, 1), QByteArray(), pattern(181, 2), pattern(1, 3)};
        QList<QUrl> urls;
        for (int i = 0; i < contents.size(); ++i)
            urls << userFile(QStringLiteral("file %1.bin").arg(i), contents[i]);
        startLink();
        QVERIFY(waitForDevices(1));
        bt->enqueue(urls);
        // The sha256 of each queue entry is compared below, so hashing has to be done before the
        // upload is started.
        QVERIFY(waitUntilHashed(*bt));
        QCOMPARE(bt->queue().size(), contents.size());
        QVERIFY(startUpload());
        QVERIFY(QTest::qWaitFor([&] { return uploadFinished(); }, 60000));
        QCOMPARE(statuses(), QList<TransferStatus>(contents.size(), TransferStatus::done()));
        QCOMPARE(bt->overallProgress(), 1.0);

        QStringList received;
        for (int i = 0; i < contents.size(); ++i) {
            // The simulator names kept files file-1, file-2 and so on in arrival order, so queue
            // index i maps to file-(i+1).
            QCOMPARE(kept(QStringLiteral("file-%1").arg(i + 1)), contents[i]);
            QCOMPARE(bt->queue()[i].sha256, sha256(contents[i]));
            received << QStringLiteral("[sim] received file-%1 %2 bytes sha256=%3").arg(i + 1).arg(contents[i].size()).arg(sha256(contents[i]));
        }
        // The simulator's "received" lines must match in order, size and hash, one line per file,
        // empty file included.
        QCOMPARE(rig.simLog().filter(QStringLiteral("[sim] received ")), received);
        // The flow lets go of the puck when the queue is worked through.
        QVERIFY(waitForRelease(1));
        QVERIFY(waitForEvent(QStringLiteral("Disconnected")));
    }

    // Each row gives simulator options, the failure status expected for the single file, and the
    // acknowledgement line expected among the events. An empty line means there is none to check.
    void uploadFailures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<TransferStatus>("status");
        QTest::addColumn<QString>("ackLine");
        QTest::newRow("BEGIN refused") << QStringList{QStringLiteral("--reject-begin=disk full")}
                                       << TransferStatus::failed(QStringLiteral("BEGIN: disk full")) << "CTRL ack err ok=false disk full";
        QTest::newRow("END refused") << QStringList{QStringLiteral("--reject-end=quota exceeded")}
                                     << TransferStatus::failed(QStringLiteral("END: quota exceeded")) << "CTRL ack err ok=false quota exceeded";
        QTest::newRow("damaged on the way") << QStringList{QStringLiteral("--corrupt-data")}
                                            << TransferStatus::failed(QStringLiteral("END: sha256 mismatch"))
                                            << "CTRL ack err ok=false sha256 mismatch";
        QTest::newRow("chunk write fails") << QStringList{QStringLiteral("--write-error=Insufficient Resources"),
                                                          QStringLiteral("--write-error-after-chunks=2")}
                                           << TransferStatus::failed(QStringLiteral("Stream: Insufficient Resources")) << "";
        QTest::newRow("acknowledgement lost") << QStringList{QStringLiteral("--drop-acks=1")}
                                              << TransferStatus::failed(QStringLiteral("BEGIN: ACK timeout")) << "";
    }
    void uploadFailures()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, ackLine);
        QVERIFY(startSim(QStringList{QStringLiteral("--puck=-50:Zuve Puck")} + options));
        startLink();
        QVERIFY(waitForDevices(1));
        bt->enqueue({userFile(QStringLiteral("report.pdf"), pattern(700, 4))});
        QVERIFY(startUpload());
        QVERIFY(QTest::qWaitFor([&] { return uploadFinished(); }, 60000));
        // Each failure still ends the flow and releases the puck, as the next wait checks.
        QTEST(bt->queue().first().status, "status");
        QVERIFY(waitForRelease(1));
        if (!ackLine.isEmpty())
            QVERIFY(events.contains(ackLine));
        // No row lets a file count as received by the simulator.
        QVERIFY(rig.simLog().filter(QStringLiteral("[sim] received ")).isEmpty());
    }

    void linkDropDuringUpload()
    {
        // The simulator drops the link after the third chunk of the first file.
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck"), QStringLiteral("--drop-link-after-chunks=3")}));
        const QList<QByteArray> contents{pattern(2000, 5), pattern(300, 6)};
        const QList<QUrl> urls{userFile(QStringLiteral("a.bin"), contents[0]), userFile(QStringLiteral("b.bin"), contents[1])};
        startLink();
        QVERIFY(waitForDevices(1));
        bt->enqueue(urls);
        QVERIFY(startUpload());
        QVERIFY(QTest::qWaitFor([&] { return uploadFinished(); }, 60000));
        // The first file fails mid-stream. The second then finds no connection and fails without
        // being sent.
        QCOMPARE(statuses(), (QList<TransferStatus>{TransferStatus::failed(QStringLiteral("Stream: Disconnected")),
                                                    TransferStatus::failed(QStringLiteral("No connection"))}));
        QVERIFY(events.contains(QLatin1String("Disconnected: Connection timeout")));
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::idle(), PATIENCE);
        QVERIFY(!bt->peripheral());

        // The puck drops the link only once: sent again, both files arrive whole.
        bt->clearQueue();
        bt->enqueue(urls);
        QVERIFY(startUpload());
        QVERIFY(QTest::qWaitFor([&] { return uploadFinished(); }, 60000));
        QCOMPARE(statuses(), QList<TransferStatus>(2, TransferStatus::done()));
        QVERIFY(waitForRelease(1)); // the first flow found the link gone already
        QCOMPARE(kept(QStringLiteral("file-1")), contents[0]);
        QCOMPARE(kept(QStringLiteral("file-2")), contents[1]);
    }

    void telemetryArrives()
    {
        // A short telemetry interval makes samples arrive quickly after connecting.
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck"), QStringLiteral("--telemetry-interval=0.1")}));
        startLink();
        QVERIFY(connectToFirstPuck());
        QVERIFY(QTest::qWaitFor([&] { return bt->telemetry().has_value(); }, PATIENCE));
        // The sample shown is one the puck sent.
        QList<double> sent;
        for (const QString& line : rig.simLog().filter(QStringLiteral("[sim] telemetry ")))
            sent << QJsonDocument::fromJson(line.section(QLatin1Char(' '), 2).toUtf8()).object().value(QLatin1String("t")).toDouble();
        QVERIFY(bt->telemetry()->temp);
        // Membership is tested rather than equality, because which sample is shown depends on
        // timing.
        QVERIFY2(sent.contains(*bt->telemetry()->temp), qPrintable(QString::number(*bt->telemetry()->temp)));
    }

    void backupSavedByteExact()
    {
        // A short frame interval keeps the backup transfer quick.
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck"), QStringLiteral("--frame-interval=0.001")}));
        startLink();
        QVERIFY(connectToFirstPuck());
        bt->requestBackup();
        // Waits until the status is neither empty nor "backing", then requires exactly "done".
        QVERIFY(QTest::qWaitFor([&] { return bt->backupStatus() != QLatin1String("backing") && !bt->backupStatus().isEmpty(); }, 60000));
        QCOMPARE(bt->backupStatus(), QStringLiteral("done"));
        QVERIFY(bt->lastBackupURL());
        QFile saved(bt->lastBackupURL()->toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray archive = saved.readAll();
        QVERIFY(!archive.isEmpty());
        // The saved archive must equal the copy the simulator kept byte for byte, and the
        // simulator's single backup line must carry the same size and hash.
        QCOMPARE(archive, kept(QStringLiteral("backup-1.tar.gz")));
        QCOMPARE(rig.simLog().filter(QStringLiteral("[sim] backup ")),
                 QStringList{QStringLiteral("[sim] backup backup-1.tar.gz %1 bytes sha256=%2").arg(archive.size()).arg(sha256(archive))});
    }

    // Each row says whether the user ended the link, the one Disconnected line expected, and the
    // state that follows.
    void linkEndings_data()
    {
        QTest::addColumn<bool>("byTheUser");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<LinkState::Kind>("state");
        // A disconnection the user asked for is no error, whatever BlueZ calls it.
        QTest::newRow("the user disconnects") << true << "Disconnected" << Kind::Idle;
        QTest::newRow("the adapter is switched off") << false << "Disconnected: Connection terminated by local host" << Kind::BluetoothOff;
    }
    void linkEndings()
    {
        QFETCH(bool, byTheUser);
        QFETCH(QString, logged);
        QFETCH(LinkState::Kind, state);
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck")}));
        startLink();
        QVERIFY(connectToFirstPuck());
        if (byTheUser) {
            bt->disconnect();
            // The state becomes disconnecting at once, before BlueZ answers.
            QCOMPARE(bt->state(), LinkState::disconnecting());
        } else {
            QVERIFY(rig.setPowered(false));
        }
        QVERIFY(waitForEvent(logged));
        // Exactly one Disconnected line is allowed, with or without a reason.
        QCOMPARE(out->lines().filter(QStringLiteral("[BT] Disconnected")), QStringList{QStringLiteral("[BT] ") + logged});
        QTRY_COMPARE_WITH_TIMEOUT(bt->state().kind(), state, PATIENCE);
    }

    void followsBluezAndTheAdapter()
    {
        // The link starts with nothing providing BlueZ on the bus, so it must report the stack as
        // missing.
        startLink(); // before anyone owns org.bluez
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::bluetoothUnavailable(), PATIENCE);
        QCOMPARE(bt->availability(), BluetoothAvailability::StackMissing);
        QVERIFY(startSim({QStringLiteral("--puck=-50:Zuve Puck")}));
        QVERIFY(waitForDevices(1));
        // The id is kept to show that the same puck is listed again after power returns.
        const PeripheralId puck = bt->devices().first().id;

        QVERIFY(rig.setPowered(false));
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::bluetoothOff(), PATIENCE);
        bt->startScan();
        // The state number logged here differs from the one logged below, where BlueZ itself is
        // gone.
        QVERIFY(waitForEvent(QStringLiteral("Bluetooth not powered on (state=4)")));

        QVERIFY(rig.setPowered(true));
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::scanning(), PATIENCE);
        QVERIFY(waitForDevices(1));
        QCOMPARE(bt->devices().first().id, puck);

        QVERIFY(rig.plugAdapter(false));
        QTRY_COMPARE_WITH_TIMEOUT(bt->availability(), BluetoothAvailability::NoAdapter, PATIENCE);
        // Unplugging the adapter also clears the device list.
        QVERIFY(bt->devices().isEmpty());
        QVERIFY(rig.plugAdapter(true));
        QVERIFY(waitForDevices(1));

        rig.stopSim();
        // Stopping the simulator removes BlueZ from the bus: the state becomes unavailable and the
        // list is emptied.
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::bluetoothUnavailable(), PATIENCE);
        QCOMPARE(bt->availability(), BluetoothAvailability::StackMissing);
        QVERIFY(bt->devices().isEmpty());
        bt->startScan();
        QVERIFY(waitForEvent(QStringLiteral("Bluetooth not powered on (state=2)")));
        // There are three power-on events: one when the simulator starts, one when power returns,
        // and one when the adapter is plugged back in.
        QCOMPARE(events.count(QLatin1String("Bluetooth powered on")), 3);
    }

    // BlueZ restarting mid-session, with a puck chosen and connected: the link lets go of it and
    // of every listed puck, and picks up again on its own, with the same puck chosen.
    void bluezRestartMidSession()
    {
        QVERIFY(startSim({QStringLiteral("--puck=-45:Zuve Puck Alpha"), QStringLiteral("--puck=-70:Zuve Puck Beta")}));
        startLink();
        QVERIFY(waitForDevices(2));
        const auto beta = std::find_if(bt->devices().cbegin(), bt->devices().cend(),
                                       [](const ZuveDevice& d) { return d.name == QLatin1String("Zuve Puck Beta"); });
        QVERIFY(beta != bt->devices().cend());
        // Beta is the weaker puck, so keeping it chosen shows that the choice follows the puck's
        // id, not its place in the list.
        const ZuveDevice chosen = *beta;
        bt->select(chosen);
        bt->connectSelected();
        QTRY_VERIFY_WITH_TIMEOUT(bt->state().is(Kind::Connected), PATIENCE);

        rig.stopSim();
        // While BlueZ is gone, both the list and the connected peripheral are dropped.
        QTRY_COMPARE_WITH_TIMEOUT(bt->state(), LinkState::bluetoothUnavailable(), PATIENCE);
        QVERIFY(bt->devices().isEmpty());
        QVERIFY(!bt->peripheral());

        QVERIFY(startSim({QStringLiteral("--puck=-45:Zuve Puck Alpha"), QStringLiteral("--puck=-70:Zuve Puck Beta")}));
        QTRY_COMPARE_WITH_TIMEOUT(bt->availability(), BluetoothAvailability::Ready, PATIENCE);
        QVERIFY(waitForDevices(2));
        // After the restart, the listed puck with the same id is selected again without the test
        // selecting it.
        QCOMPARE(bt->selectedDevice().value_or(ZuveDevice{}).id, chosen.id);
        bt->connectSelected();
        QTRY_VERIFY_WITH_TIMEOUT(bt->state().is(Kind::Connected), PATIENCE);
        QCOMPARE(bt->state().deviceName(), std::optional<QString>(QStringLiteral("Zuve Puck Beta")));
    }
};

ZD_TEST_MAIN_WITH_PRIVATE_HOME(EndToEndLinkTest)

#include "test_e2e_link.moc"
