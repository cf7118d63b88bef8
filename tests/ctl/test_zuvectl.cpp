// zuvectl as a user and a script run it: the program against zuve-puck-sim on a private bus,
// checked by its output, its exit status and what the simulated puck saw.
#include "BluezRig.h"
#include "CtlRun.h"
#include "PrivateHomeMain.h"

#include "link/GattIds.h"
#include "sim/SimPuck.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Generous on purpose: a slow machine must not turn into a failed test.
constexpr int PATIENCE = 60000; // ms: real processes on a busy machine
const QString PUCK = QStringLiteral("--puck=-50:Zuve Puck");
const QString LISTEN = QStringLiteral("--seconds=1.5");

// Deterministic filler that differs by seed, so a swapped or shifted file fails a byte comparison.
// With seed 1 it gives 17, 148, then 279 & 0xff = 23.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 17 + i / 251) & 0xff);
    return bytes;
}

QString sha256(const QByteArray& bytes)
{
    // Lower-case hex, the form compared against the done event's sha256.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Parses each output line as one JSON object. A line that is not JSON gives an empty object, whose
// event name reads as empty.
QList<QJsonObject> events(const QStringList& lines)
{
    QList<QJsonObject> all;
    for (const QString& line : lines)
        all << QJsonDocument::fromJson(line.toUtf8()).object();
    return all;
}

QStringList eventNames(const QList<QJsonObject>& all)
{
    QStringList names;
    for (const QJsonObject& event : all)
        names << event.value(QLatin1String("event")).toString();
    return names;
}

} // namespace

class ZuvectlTest : public QObject {
    Q_OBJECT
    BluezRig rig;
    // Recreated for every test in init, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> dir; // the user's files, and what the puck kept
    // Holds the latest run, so cleanup can print its output after a failure.
    std::unique_ptr<CtlRun> run;

    bool startSim(const QStringList& options)
    {
        // Every simulator started here keeps what it receives under dir/kept, which kept() reads
        // back.
        return rig.startSim(QStringList{QStringLiteral("--keep-received=") + dir->filePath(QStringLiteral("kept"))} + options);
    }

    // Returns the file's path, or an empty string when it cannot be written fully.
    QString userFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir->filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    // Returns an empty array when the puck kept no file by that name.
    QByteArray kept(const QString& name) const
    {
        QFile file(dir->filePath(QStringLiteral("kept/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs zuvectl to its end.
    bool ctl(const QStringList& arguments)
    {
        // Replacing the previous run destroys it, and its destructor kills it if it is still
        // running.
        run = std::make_unique<CtlRun>();
        run->start(arguments);
        // False only when the run has not ended within PATIENCE. Status and output are checked by
        // the caller.
        return run->finish(PATIENCE);
    }

private slots:
    void initTestCase()
    {
        QString why;
        // One private bus serves every test. Simulators come and go per test.
        QVERIFY2(rig.startBus(&why), qPrintable(why));
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Created before any simulator starts, since each one is told to keep files there.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("kept")));
    }

    void cleanup()
    {
        // Output is printed only for a failed test, so passing runs stay quiet.
        if (QTest::currentTestFailed() && run)
            std::fprintf(stderr, "--- zuvectl's output:\n%s\n--- its errors:\n%s\n--- zuve-puck-sim:\n%s\n", qPrintable(run->out()),
                         qPrintable(run->err()), qPrintable(rig.simLog().join(QLatin1Char('\n'))));
        run.reset();
        // Stopped after each test, so the next one starts with a fresh simulator and an empty log.
        rig.stopSim();
    }

    void scanListsStrongestFirst()
    {
        // With no jitter the RSSI values stay exact, so both order and figures are fixed. The
        // headphones are not a puck and must not be listed.
        QVERIFY(startSim({QStringLiteral("--puck=-70:Zuve Puck C"), QStringLiteral("--puck=-40:Zuve Puck B"),
                          QStringLiteral("--device=-30:Headphones"), QStringLiteral("--rssi-jitter=0")}));
        QVERIFY(ctl({QStringLiteral("scan"), LISTEN}));
        QCOMPARE(run->status(), 0);
        const QStringList lines = run->outLines();
        // A header plus the two pucks, strongest first.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QLatin1String("RSSI  ID")));
        QVERIFY2(lines[1].startsWith(QLatin1String(" -40  ")) && lines[1].endsWith(QLatin1String("  Zuve Puck B")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QLatin1String(" -70  ")) && lines[2].endsWith(QLatin1String("  Zuve Puck C")), qPrintable(lines[2]));

        QVERIFY(ctl({QStringLiteral("--json"), QStringLiteral("scan"), LISTEN}));
        const QList<QJsonObject> pucks = events(run->outLines());
        // In JSON there is no header, only one event per puck, still strongest first.
        QCOMPARE(eventNames(pucks), (QStringList{"puck", "puck"}));
        QCOMPARE(pucks[0].value(QLatin1String("name")).toString(), QStringLiteral("Zuve Puck B"));
        QCOMPARE(pucks[0].value(QLatin1String("rssi")).toInt(), -40);
        QCOMPARE(pucks[0].value(QLatin1String("id")).toString(), zd::uuidText(BluezRig::peripheralId(2)));
    }

    void uploadArrivesByteExact()
    {
        QVERIFY(startSim({PUCK}));
        // Three sizes. 5000 bytes shows as 4.9 KiB (5000 / 1024 ≈ 4.88).
        const QList<QByteArray> contents{pattern(1000, 1), pattern(181, 2), pattern(5000, 3)};
        QStringList files;
        for (int i = 0; i < contents.size(); ++i)
            files << userFile(QStringLiteral("f%1.bin").arg(i), contents[i]);
        // LISTEN comes before the files. Every other word is a file to send in order.
        QVERIFY(ctl(QStringList{QStringLiteral("upload"), LISTEN} + files));
        QCOMPARE(run->err(), QString());
        QCOMPARE(run->status(), 0);
        // Not a terminal: one line per event, no progress lines.
        QCOMPARE(run->outLines(), (QStringList{"Connecting to Zuve Puck…", "Connected to Zuve Puck.",
                                               "Sending f0.bin (1000 B)…", "Sent f0.bin.", "Sending f1.bin (181 B)…",
                                               "Sent f1.bin.", "Sending f2.bin (4.9 KiB)…", "Sent f2.bin.", "Disconnected."}));
        for (int i = 0; i < contents.size(); ++i)
            QCOMPARE(kept(QStringLiteral("file-%1").arg(i + 1)), contents[i]);
        // A single disconnect shows one connection carried all three files.
        QVERIFY(rig.simLog().filter(QStringLiteral("[sim] Disconnect ")).size() == 1);
    }

    void uploadEventsForScripts()
    {
        QVERIFY(startSim({PUCK}));
        const QByteArray content = pattern(900, 7);
        QVERIFY(ctl({QStringLiteral("--json"), QStringLiteral("upload"), LISTEN, userFile(QStringLiteral("a.bin"), content)}));
        QCOMPARE(run->status(), 0);
        const QList<QJsonObject> all = events(run->outLines());
        QStringList names = eventNames(all);
        // How many progress events appear depends on timing, so they are dropped before the
        // sequence is compared.
        names.removeAll(QStringLiteral("progress"));
        QCOMPARE(names, (QStringList{"connecting", "connected", "sending", "done", "disconnected"}));
        // The index is taken from the names of all events, progress included, so it points into
        // all.
        const QJsonObject done = all[eventNames(all).indexOf(QStringLiteral("done"))];
        QCOMPARE(done.value(QLatin1String("sha256")).toString(), sha256(content));
        QCOMPARE(done.value(QLatin1String("size")).toInt(), 900);
        // The last progress event before "done" has every byte.
        const QJsonObject last = all[eventNames(all).lastIndexOf(QStringLiteral("progress"))];
        QCOMPARE(last.value(QLatin1String("sent")).toInt(), 900);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("arguments"); // after "upload" and the file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Status 6 is used when the puck refuses or the check at END fails, 7 for link trouble, 3
        // for Bluetooth off, 4 for no matching puck and 5 for several.
        const QStringList none;
        QTest::newRow("BEGIN refused") << QStringList{PUCK, "--reject-begin=disk full"} << none << 6
                                       << "zuvectl: report.pdf: BEGIN: disk full";
        QTest::newRow("END refused") << QStringList{PUCK, "--reject-end=quota exceeded"} << none << 6
                                     << "zuvectl: report.pdf: END: quota exceeded";
        QTest::newRow("damaged on the way") << QStringList{PUCK, "--corrupt-data"} << none << 6
                                            << "zuvectl: report.pdf: END: sha256 mismatch";
        QTest::newRow("link dropped") << QStringList{PUCK, "--drop-link-after-chunks=2"} << none << 7
                                      << "zuvectl: report.pdf: Stream: Disconnected";
        QTest::newRow("chunk write fails") << QStringList{PUCK, "--write-error=Insufficient Resources", "--write-error-after-chunks=1"}
                                           << none << 7 << "zuvectl: report.pdf: Stream: Insufficient Resources";
        QTest::newRow("acknowledgement lost") << QStringList{PUCK, "--drop-acks=1"} << none << 7
                                              << "zuvectl: report.pdf: BEGIN: ACK timeout";
        QTest::newRow("connection refused") << QStringList{PUCK, "--refuse-connection=Page Timeout"} << none << 7
                                            << "zuvectl: Couldn't connect to Zuve Puck.";
        QTest::newRow("Bluetooth off") << QStringList{PUCK, "--powered-off"} << none << 3 << "zuvectl: Bluetooth is off.";
        QTest::newRow("no puck") << QStringList{"--device=-40:Headphones"} << none << 4 << "zuvectl: No puck in range.";
        QTest::newRow("not that puck") << QStringList{PUCK} << QStringList{"--puck", "Kitchen"} << 4
                                       << "zuvectl: No puck named Kitchen in range.";
        // %1 and %2 are filled in by failures() with the first eight characters of each puck's id.
        QTest::newRow("two pucks") << QStringList{"--puck=-40:Zuve Puck A", "--puck=-60:Zuve Puck B"} << none << 5
                                   << "zuvectl: 2 pucks in range: Zuve Puck A (%1), Zuve Puck B (%2). Choose one with --puck NAME or --puck ID.";
        QTest::newRow("two by one name") << QStringList{"--puck=-40:Twin", "--puck=-60:Twin"} << QStringList{"--puck", "Twin"} << 5
                                         << "zuvectl: 2 pucks match Twin: Twin (%1), Twin (%2). Choose one with --puck NAME or --puck ID.";
    }
    void failures()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(startSim(simOptions));
        // Every row sends the same 700-byte report.pdf, which is why the messages name it.
        QVERIFY(ctl(QStringList{QStringLiteral("upload"), LISTEN, userFile(QStringLiteral("report.pdf"), pattern(700, 4))} + arguments));
        QCOMPARE(run->status(), status);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(zd::uuidText(BluezRig::peripheralId(1)).left(8), zd::uuidText(BluezRig::peripheralId(2)).left(8));
        // Standard error must hold exactly the one message line and nothing else.
        QCOMPARE(run->err(), message + QLatin1Char('\n'));
        // No failure may leave a completed file on the puck.
        QVERIFY(rig.simLog().filter(QStringLiteral("[sim] received ")).isEmpty());
        // Whatever went wrong, zuvectl let go of the puck it reached (a refused attempt reached none).
        const QStringList simLog = rig.simLog();
        // Compares two truths. If more connects were logged than refusals, an ending of the link
        // must be logged too. If every connect was refused, none may be. For example, a refused
        // connection gives 1 connect and 1 refusal, so no ending line is allowed.
        QCOMPARE(simLog.filter(QStringLiteral("[sim] Connect ")).size() > simLog.filter(QStringLiteral("[sim] connection refused ")).size(),
                 simLog.filter(QRegularExpression(QStringLiteral("^\\[sim\\] (Disconnect|link ended|puck drops)"))).size() > 0);
    }

    void failureAsJson()
    {
        QVERIFY(startSim({PUCK, QStringLiteral("--reject-begin=disk full")}));
        QVERIFY(ctl({QStringLiteral("--json"), QStringLiteral("upload"), LISTEN, userFile(QStringLiteral("r.txt"), "hello")}));
        QCOMPARE(run->status(), 6);
        const QList<QJsonObject> all = events(run->outLines());
        // The final line is the error event. Its message lacks the "zuvectl: " prefix that
        // standard error carries.
        QCOMPARE(all.last(), (QJsonObject{{"event", "error"}, {"status", 6}, {"kind", "rejected"}, {"message", "r.txt: BEGIN: disk full"}}));
        const QJsonObject failed = all[eventNames(all).indexOf(QStringLiteral("failed"))];
        // The per-file failed event carries the same reason without the file name.
        QCOMPARE(failed.value(QLatin1String("reason")).toString(), QStringLiteral("BEGIN: disk full"));
    }

    void namedPuckAmongSeveral()
    {
        QVERIFY(startSim({QStringLiteral("--puck=-40:Zuve Puck A"), QStringLiteral("--puck=-60:Zuve Puck B")}));
        const QByteArray content = pattern(400, 9);
        // By the first characters of its id, as scan prints it.
        QVERIFY(ctl({QStringLiteral("upload"), LISTEN, QStringLiteral("--puck"), zd::uuidText(BluezRig::peripheralId(2)).left(6),
                     userFile(QStringLiteral("b.bin"), content)}));
        // Success with B connected shows that a six-character id prefix chose B over the stronger
        // A.
        QCOMPARE(run->status(), 0);
        QVERIFY(run->outLines().contains(QStringLiteral("Connected to Zuve Puck B.")));
        QCOMPARE(kept(QStringLiteral("file-1")), content);
        // Only B's device was ever asked to connect.
        QCOMPARE(rig.simLog().filter(QStringLiteral("[sim] Connect ")), QStringList{"[sim] Connect " + BluezRig::devicePath(2)});
    }

    void noBluetooth()
    {
        // Nothing owns org.bluez on the bus: BlueZ is not running.
        QVERIFY(!rig.simRunning());
        // No simulator is started in this test, so the program must report this with status 3 and
        // print nothing on standard output.
        QVERIFY(ctl({QStringLiteral("scan"), LISTEN}));
        QCOMPARE(run->status(), 3);
        QCOMPARE(run->err(), QStringLiteral("zuvectl: Bluetooth unavailable — BlueZ is not running.\n"));
        QCOMPARE(run->out(), QString());
    }

    void badArguments()
    {
        // A missing file ends with status 2 before any connection is attempted.
        QVERIFY(ctl({QStringLiteral("upload"), dir->filePath(QStringLiteral("missing.bin"))}));
        QCOMPARE(run->status(), 2);
        QVERIFY(run->err().startsWith(QLatin1String("zuvectl: cannot read ")));
        // Help and version go to standard output with status 0.
        QVERIFY(ctl({QStringLiteral("--help")}));
        QCOMPARE(run->status(), 0);
        QVERIFY(run->out().contains(QLatin1String("telemetry")));
        QVERIFY(ctl({QStringLiteral("--version")}));
        QCOMPARE(run->out(), QStringLiteral("zuvectl 0.1\n"));
    }

    void ctrlCStopsAnUpload()
    {
        // Slow enough that the upload is surely mid-file when Ctrl-C comes.
        QVERIFY(startSim({PUCK, QStringLiteral("--latency=0.02")}));
        // Started directly rather than through ctl, so the test can act while the upload runs.
        run = std::make_unique<CtlRun>();
        run->start({QStringLiteral("--json"), QStringLiteral("upload"), LISTEN, userFile(QStringLiteral("big.bin"), pattern(200000, 5))});
        // The first progress event means the 200000-byte file is partly sent. The 0.02 latency
        // keeps it from finishing before the interrupt.
        QVERIFY(run->waitForOutput(QStringLiteral("\"event\":\"progress\""), PATIENCE));
        // Not yet disconnected, so the disconnect checked later comes from handling Ctrl-C.
        QVERIFY(rig.simLog().filter(QStringLiteral("[sim] Disconnect ")).isEmpty());
        run->interrupt();
        QVERIFY(run->finish(PATIENCE));
        // A normal exit with status 130 means the program caught SIGINT and ended itself, rather
        // than being killed by the signal.
        QVERIFY(run->exitedNormally()); // it ended itself, not the signal
        QCOMPARE(run->status(), 130);
        QCOMPARE(run->err(), QStringLiteral("zuvectl: Stopped.\n"));
        // The last two events are the disconnect and then the error.
        QCOMPARE(eventNames(events(run->outLines())).mid(eventNames(events(run->outLines())).size() - 2),
                 (QStringList{"disconnected", "error"}));
        // The simulator may log the disconnect after the program has exited, so the log is polled.
        QTRY_COMPARE_WITH_TIMEOUT(rig.simLog().filter(QStringLiteral("[sim] Disconnect ")),
                                  QStringList{"[sim] Disconnect " + BluezRig::devicePath(1)}, PATIENCE);
        // The interrupted file must not show up as received.
        QVERIFY(rig.simLog().filter(QStringLiteral("[sim] received ")).isEmpty());
    }

    void progressBarOnATerminal()
    {
        QVERIFY(startSim({PUCK, QStringLiteral("--latency=0.01")}));
        const QString file = userFile(QStringLiteral("tty.bin"), pattern(30000, 6));
        // script(1) gives zuvectl a pseudo-terminal for its standard output.
        QProcess script;
        // script is tied to the test's life the same way CtlRun ties the program.
        script.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // -q silences script's own messages, -e passes on the command's exit status and -c runs
        // the command. With the typescript going to /dev/null, what the terminal showed arrives on
        // script's standard output.
        script.start(QStringLiteral(ZD_SCRIPT), {QStringLiteral("-qec"),
                                                 QStringLiteral("stty cols 72; '%1' upload %2 '%3'").arg(ZD_ZUVECTL, LISTEN, file),
                                                 QStringLiteral("/dev/null")});
        QVERIFY(QTest::qWaitFor([&] { return script.state() == QProcess::NotRunning; }, PATIENCE));
        QCOMPARE(script.exitCode(), 0);
        const QString shown = QString::fromUtf8(script.readAllStandardOutput());
        QVERIFY2(shown.contains(QLatin1String("Connected to Zuve Puck.")), qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1String("Sending tty.bin"))); // the bar says it instead
        // Each redraw goes back to the line's start and clears what is left of the last one.
        const QStringList draws = shown.split(QLatin1Char('\r'), Qt::SkipEmptyParts).filter(QStringLiteral("tty.bin"));
        QVERIFY2(draws.size() >= 2, qPrintable(shown));
        for (const QString& draw : draws) {
            // Each draw clears the rest of the line with ESC[K, unless it is the piece that starts
            // with the newline closing the bar.
            QVERIFY2(draw.contains(QLatin1String("\x1b[K")) || draw.startsWith(QLatin1Char('\n')), qPrintable(draw));
            // The text before ESC[K fits in 71 columns, one less than the 72 set by stty, so it
            // never wraps.
            QVERIFY2(draw.section(QLatin1String("\x1b[K"), 0, 0).size() <= 71, qPrintable(draw));
        }
        // The final draw shows the whole file: 30000 bytes is 29.3 KiB (30000 / 1024 ≈ 29.30).
        QVERIFY2(draws.last().contains(QLatin1String("[")) && draws.last().contains(QLatin1String("100%  29.3 KiB / 29.3 KiB")),
                 qPrintable(draws.last()));
        QVERIFY(shown.contains(QLatin1String("Disconnected.")));
    }

    void backupSavedAndChecked()
    {
        // A short frame interval keeps the backup transfer quick.
        QVERIFY(startSim({PUCK, QStringLiteral("--frame-interval=0.001")}));
        const QString out = dir->filePath(QStringLiteral("backups"));
        QVERIFY(ctl({QStringLiteral("backup"), LISTEN, QStringLiteral("--out"), out}));
        QCOMPARE(run->err(), QString());
        QCOMPARE(run->status(), 0);
        const QStringList lines = run->outLines();
        QCOMPARE(lines.mid(0, 4), (QStringList{"Connecting to Zuve Puck…", "Connected to Zuve Puck.", "Backing up Zuve Puck…", "Disconnected."}));
        // The fifth line names the saved archive. mid(6) below strips "Saved " to get its path.
        QVERIFY2(lines.value(4).startsWith(QLatin1String("Saved ") + out + QLatin1String("/puck-config-")), qPrintable(lines.value(4)));
        QVERIFY2(QRegularExpression(QStringLiteral("^Holds \\d+ files$")).match(lines.value(5)).hasMatch(), qPrintable(lines.value(5)));
        QFile saved(lines.value(4).mid(6));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved archive must match the one the simulator kept, byte for byte.
        QCOMPARE(saved.readAll(), kept(QStringLiteral("backup-1.tar.gz")));
    }

    void askForText_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::newRow("text") << false;
        QTest::newRow("text and speech") << true;
    }
    void askForText()
    {
        QFETCH(bool, audio);
        // The simulator always sends reply audio. Only the run given --audio may save it.
        QVERIFY(startSim({PUCK, QStringLiteral("--reply-delay=0.1"), QStringLiteral("--frame-interval=0.001"), QStringLiteral("--reply-audio")}));
        const QString clip = dir->filePath(QStringLiteral("answer.mp3"));
        QStringList arguments{QStringLiteral("ask"), LISTEN, QStringLiteral("What's the weather like?")};
        if (audio)
            arguments << QStringLiteral("--audio") << clip;
        QVERIFY(ctl(arguments));
        QCOMPARE(run->err(), QString());
        QCOMPARE(run->status(), 0);
        QVERIFY2(run->outLines().contains(QStringLiteral("I have no window and no network, but my core is a comfortable 41 degrees.")),
                 qPrintable(run->out()));
        QFile saved(clip);
        // The clip must exist exactly when --audio was given.
        QCOMPARE(saved.exists(), audio);
        if (audio) {
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QByteArray sent = zd::sim::SimPuck::sampleReplyClip();
            // A non-empty sample keeps the byte comparison below meaningful.
            QVERIFY(!sent.isEmpty());
            QCOMPARE(saved.readAll(), sent);
        }
    }

    void telemetryLines()
    {
        // Samples every 0.1 s. Without --follow the program prints exactly one.
        QVERIFY(startSim({PUCK, QStringLiteral("--telemetry-interval=0.1")}));
        QVERIFY(ctl({QStringLiteral("telemetry"), LISTEN}));
        QCOMPARE(run->status(), 0);
        // Sample lines are the ones starting with a brace.
        const QStringList samples = run->outLines().filter(QRegularExpression(QStringLiteral("^\\{")));
        QCOMPARE(samples.size(), 1);
        const QJsonObject sample = QJsonDocument::fromJson(samples.first().toUtf8()).object();
        // The sample printed is one the puck sent.
        QList<double> sent;
        for (const QString& line : rig.simLog().filter(QStringLiteral("[sim] telemetry ")))
            sent << QJsonDocument::fromJson(line.section(QLatin1Char(' '), 2).toUtf8()).object().value(QLatin1String("t")).toDouble();
        QVERIFY2(sent.contains(sample.value(QLatin1String("temp")).toDouble()), qPrintable(samples.first()));

        // Following: every sample until Ctrl-C, which ends it successfully.
        run = std::make_unique<CtlRun>();
        run->start({QStringLiteral("--json"), QStringLiteral("telemetry"), LISTEN, QStringLiteral("--follow")});
        // Waits for three telemetry events, so following is shown to keep printing.
        QVERIFY(QTest::qWaitFor([&] { return run->out().count(QLatin1String("\"event\":\"telemetry\"")) >= 3; }, PATIENCE));
        run->interrupt();
        QVERIFY(run->finish(PATIENCE));
        // For following, Ctrl-C is the normal end: status 0, unlike an interrupted upload's 130.
        QCOMPARE(run->status(), 0);
        QCOMPARE(eventNames(events(run->outLines())).last(), QStringLiteral("disconnected"));
    }
};

ZD_TEST_MAIN_WITH_PRIVATE_HOME(ZuvectlTest)
#include "test_zuvectl.moc"
