// The command line: files are named as the caller sees them and reach the queue as a drop's do,
// --help and --version answer and end without a window and without a word to a running one
// (also the real programs, started as processes).
#include "WindowFixture.h"

#include "shell/CommandLine.h"
#include "shell/OpenFiles.h"
#include "shell/SingleInstance.h"
#include "transfer/FileChip.h"
#include "transfer/FilesGrid.h"
#include "kit/ClampedText.h"

#include <QProcess>
#include <QSignalSpy>

using namespace zd;

namespace {

// Long enough for a program to start under the sanitizers; only a broken program reaches it.
constexpr int PROCESS_WAIT_MS = 60000;

QStringList chipTexts(const TransferView& view)
{
    QStringList texts;
    for (const FileChip* chip : view.dropBox()->grid()->chips())
        texts << chip->accessibleName() + QStringLiteral(": ") + chip->accessibleDescription();
    return texts;
}

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` to its end with its own runtime folder and no display at all: a program that
// tried to open a window would fail for want of one.
Finished run(const QString& program, const QStringList& arguments, const QString& runtime)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime + QStringLiteral("/none"));
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    if (!finished.wait(PROCESS_WAIT_MS) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void filesAreNamedAsTheCallerSeesThem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("relative") << QStringList{"notes.txt"} << QStringList{"/home/ann/work/notes.txt"};
        QTest::newRow("spaces") << QStringList{"my notes  v2.txt"} << QStringList{"/home/ann/work/my notes  v2.txt"};
        QTest::newRow("unicode") << QStringList{QStringLiteral("Ünïcødé 音楽.flac")}
                                 << QStringList{QStringLiteral("/home/ann/work/Ünïcødé 音楽.flac")};
        QTest::newRow("dashes after --") << QStringList{"--", "-rf", "--help", "-v"}
                                         << QStringList{"/home/ann/work/-rf", "/home/ann/work/--help", "/home/ann/work/-v"};
        QTest::newRow("absolute and dotted") << QStringList{"/tmp/a.bin", "../up.bin", "./sub/../b.bin"}
                                             << QStringList{"/tmp/a.bin", "/home/ann/up.bin", "/home/ann/work/b.bin"};
    }

    void filesAreNamedAsTheCallerSeesThem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        CommandLine line;
        QCOMPARE(line.parse(QStringList{"zire-dozever"} + arguments, QStringLiteral("/home/ann/work")), CommandLine::Outcome::Run);
        QCOMPARE(line.files(), files);
    }

    void optionsAnswerOrRefuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Outcome>("outcome");
        QTest::newRow("--help") << QStringList{"--help"} << CommandLine::Outcome::Help;
        QTest::newRow("-h") << QStringList{"-h"} << CommandLine::Outcome::Help;
        QTest::newRow("--version") << QStringList{"--version"} << CommandLine::Outcome::Version;
        QTest::newRow("-v") << QStringList{"-v"} << CommandLine::Outcome::Version;
        QTest::newRow("help after a file") << QStringList{"a.bin", "--help"} << CommandLine::Outcome::Help;
        QTest::newRow("help beside a mistake") << QStringList{"--bogus", "--help"} << CommandLine::Outcome::Help;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << CommandLine::Outcome::Error;
    }

    void optionsAnswerOrRefuse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Outcome, outcome);
        CommandLine line;
        QCOMPARE(line.parse(QStringList{"zire-dozever"} + arguments, QStringLiteral("/home/ann")), outcome);
        if (outcome == CommandLine::Outcome::Error)
            QVERIFY2(line.errorText().contains(QLatin1String("bogus")), qPrintable(line.errorText()));
    }

    // Opened files join the queue as dropped ones do, on Transfer: one that cannot be read (gone
    // before its turn) gets the very chip a dropped one gets.
    void openedFilesAreQueuedOnTransferAsDroppedOnesAre()
    {
        WindowFixture ui;
        QCOMPARE(ui.window->shell().section(), ZuveSection::Live);
        HashHold hold(ui.bt->uploads().hasher());
        // Transfer is not open yet, so the file held in hashing goes in as the link takes any file.
        ui.bt->enqueue({ui.file(QStringLiteral("first.bin"), 3 * 65536)});
        QVERIFY(hold.waitUntilHeld());

        const QString readable = ui.file(QStringLiteral("my notes Ünï.txt"), 10).toLocalFile();
        const QString opened = ui.file(QStringLiteral("opened.bin"), 10).toLocalFile();
        const QString dropped = ui.file(QStringLiteral("dropped.bin"), 10).toLocalFile();
        queueFilesForUpload(ui.window->shell(), *ui.bt, {readable, opened});
        QCOMPARE(ui.window->shell().section(), ZuveSection::Transfer);
        QVERIFY(ui.dropFilesHashing({QUrl::fromLocalFile(dropped)}));
        QVERIFY(QFile::remove(opened));
        QVERIFY(QFile::remove(dropped));
        hold.release();
        QVERIFY(ui.waitForDigests());
        ui.clock.advance(1);

        QVERIFY(ui.view() && ui.view()->isVisible());
        const QStringList chips = chipTexts(*ui.view());
        QCOMPARE(chips.size(), 4);
        QVERIFY2(chips[1].startsWith(QStringLiteral("my notes Ünï.txt: ")) && !chips[1].contains(QLatin1String("Failed")),
                 qPrintable(chips[1]));
        QVERIFY2(chips[2].startsWith(QStringLiteral("opened.bin: ")) && chips[2].contains(QLatin1String("Failed")),
                 qPrintable(chips[2]));
        QCOMPARE(chips[2].section(QStringLiteral(": "), 1), chips[3].section(QStringLiteral(": "), 1));
    }

    void nothingOpenedLeavesTheSectionAlone()
    {
        WindowFixture ui;
        queueFilesForUpload(ui.window->shell(), *ui.bt, {});
        QCOMPARE(ui.window->shell().section(), ZuveSection::Live);
        QVERIFY(ui.bt->hashingFiles().isEmpty());
    }

    // Both answer on standard output and end, with no display to open a window on, and say nothing
    // to the window that runs.
    void theProgramsAnswerAndEnd_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        const QString window = QStringLiteral(ZD_PROGRAM);
        const QString sim = QStringLiteral(ZD_PUCK_SIM);
        const QString version = QStringLiteral(ZD_VERSION);
        QTest::newRow("window --help") << window << QStringList{"--help"}
                                       << QStringList{"Usage: ", "[FILE…]", "--version", "queued for upload"};
        QTest::newRow("window -h beside a file") << window << QStringList{"a.bin", "-h"} << QStringList{"Usage: ", "--help"};
        QTest::newRow("window --version") << window << QStringList{"--version"} << QStringList{"ZireDozever " + version + "\n"};
        QTest::newRow("window -v") << window << QStringList{"-v"} << QStringList{"ZireDozever " + version + "\n"};
        QTest::newRow("sim --version") << sim << QStringList{"--version"} << QStringList{"zuve-puck-sim " + version + "\n"};
    }

    void theProgramsAnswerAndEnd()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        const Finished answer = run(program, arguments, runtime.path());
        QCOMPARE(answer.exitCode, 0);
        const QString out = QString::fromUtf8(answer.out);
        for (const QString& text : expected)
            QVERIFY2(out.contains(text), qPrintable(out));
        if (expected.first().endsWith(QLatin1Char('\n')))
            QCOMPARE(out, expected.first());
        QCOMPARE(answer.err, QByteArray());
        // A later start waits for the first's answer before it ends: had it asked, it would show.
        QCOMPARE(raised.size(), 0);
    }

    void aMistakeIsRefusedWithoutAWindow()
    {
        QTemporaryDir runtime;
        const Finished answer = run(QStringLiteral(ZD_PROGRAM), {QStringLiteral("--bogus")}, runtime.path());
        QCOMPARE(answer.exitCode, 2);
        QVERIFY2(answer.err.contains("bogus") && answer.err.contains("--help"), answer.err.constData());
        QCOMPARE(answer.out, QByteArray());
        // Neither the lock nor the socket: it never claimed the runtime folder.
        QCOMPARE(QDir(runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList());
    }
};

QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
