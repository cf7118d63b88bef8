// zuvectl's pieces that decide what a user reads, called directly: the progress line, the
// figures in it, which exit status a failed file means, the command line, and --puck matching.
#include "CtlArguments.h"
#include "ExitStatus.h"
#include "ProgressBar.h"
#include "PuckSession.h"

#include <QTemporaryDir>
#include <QtTest>

// Registered so QFETCH and QTEST can carry these types in data rows.
Q_DECLARE_METATYPE(zd::ctl::ProgressFigures)
Q_DECLARE_METATYPE(zd::ctl::ExitStatus)

using namespace zd;
using namespace zd::ctl;

class ZuvectlPartsTest : public QObject {
    Q_OBJECT
private slots:
    void progressLine_data()
    {
        QTest::addColumn<ProgressFigures>("figures");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("line");
        // Half done: 13824 of 27648 bytes is 50%, that is 13.5 KiB of 27.0 KiB. 4198.4 B/s shows
        // as 4.1 KiB/s and 3.3 s left as 0:04.
        const ProgressFigures half{QStringLiteral("report.pdf"), 13824, 27648, 4198.4, 3.3};
        QTest::newRow("80 columns") << half << 80
                                    << "report.pdf  [########>       ]   50%  13.5 KiB / 27.0 KiB  4.1 KiB/s  0:04 left";
        // With no pace yet, rate and time are left out and the bar is only its tip.
        QTest::newRow("no pace yet") << ProgressFigures{QStringLiteral("a.bin"), 0, 3000, {}, {}} << 60
                                     << "a.bin  [>                            ]    0%  0 B / 2.9 KiB";
        QTest::newRow("done") << ProgressFigures{QStringLiteral("a.bin"), 3000, 3000, 6000.0, {}} << 60
                              << "a.bin  [##############]  100%  2.9 KiB / 2.9 KiB  5.9 KiB/s";
        // Sixty characters of name are cut short with an ellipsis so the bar keeps room.
        QTest::newRow("long name gives way") << ProgressFigures{QString(60, QLatin1Char('n')), 0, 100, {}, {}} << 60
                                             << "nnnnnnnnnnnnnnnnnn…  [>                ]    0%  0 B / 100 B";
        // At 50 columns the name and bar are dropped and only the figures remain.
        QTest::newRow("too narrow for a bar") << half << 50
                                              << " 50%  13.5 KiB / 27.0 KiB  4.1 KiB/s  0:04 left";
        // A file with zero bytes counts as complete: a full bar at 100%.
        QTest::newRow("empty file") << ProgressFigures{QStringLiteral("empty"), 0, 0, {}, {}} << 40
                                    << "empty  [#############]  100%  0 B / 0 B";
    }
    void progressLine()
    {
        QFETCH(ProgressFigures, figures);
        QFETCH(int, columns);
        const QString line = progressBarLine(figures, columns);
        QTEST(line, "line");
        // Reaching the last column would wrap, and every redraw would then start a line lower.
        QVERIFY2(line.size() <= columns - 1, qPrintable(QString::number(line.size())));
        if (line.contains(QLatin1Char('[')))
            QCOMPARE(line.size(), columns - 1); // the bar takes whatever the words leave
    }

    void progressLineNeverWraps()
    {
        // 9'000'000'000 bytes needs 64 bits. Every width from 1 to 200 is tried, and at width 1
        // one character is allowed.
        const ProgressFigures figures{QStringLiteral("a rather long file name.tar.gz"), 5'000'000, 9'000'000'000, 123456.0, 98765.0};
        for (int columns = 1; columns <= 200; ++columns)
            QVERIFY2(progressBarLine(figures, columns).size() <= std::max(1, columns - 1), qPrintable(QString::number(columns)));
    }

    void figures_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024, whole bytes. From there on, one decimal in the largest fitting unit.
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("kibibyte") << qint64(1024) << "1.0 KiB";
        // 5767168 bytes is 5.5 MiB.
        QTest::newRow("mebibytes") << qint64(5 * 1024 * 1024 + 512 * 1024) << "5.5 MiB";
        QTest::newRow("gibibytes") << qint64(3) * 1024 * 1024 * 1024 << "3.0 GiB";
    }
    void figures()
    {
        QFETCH(qint64, bytes);
        QTEST(byteCount(bytes), "text");
    }

    void timeLeft()
    {
        // Time is rounded up, so 0.2 s shows as 0:01. 3727 s is 1 h 2 min 7 s, shown with hours.
        QCOMPARE(timeLeftText(0.2), QStringLiteral("0:01 left"));
        QCOMPARE(timeLeftText(38), QStringLiteral("0:38 left"));
        QCOMPARE(timeLeftText(3727), QStringLiteral("1:02:07 left"));
    }

    void pace()
    {
        // The pace is measured from time 10.0 on.
        FilePace pace(10.0);
        pace.record(400);
        // Only 0.2 s in, there is no rate yet.
        QCOMPARE(pace.bytesPerSecond(10.2), std::nullopt); // too soon to say
        pace.record(2000);
        // Two seconds in with 2000 bytes sent gives 1000 B/s. The remaining 3000 of 5000 bytes at
        // that rate take 3 s.
        QCOMPARE(pace.bytesPerSecond(12.0), std::optional<double>(1000.0));
        QCOMPARE(pace.secondsLeft(12.0, 5000), std::optional<double>(3.0));
    }

    void failureKinds_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<ExitStatus>("status");
        // Only a refusal stated at BEGIN or END counts as rejected. Timeouts, disconnects and
        // write errors count as a lost link, even at END.
        QTest::newRow("BEGIN refused") << "BEGIN: disk full" << ExitStatus::Rejected;
        QTest::newRow("END refused") << "END: sha256 mismatch" << ExitStatus::Rejected;
        QTest::newRow("no acknowledgement") << "BEGIN: ACK timeout" << ExitStatus::LinkLost;
        QTest::newRow("gone before END") << "END: Disconnected" << ExitStatus::LinkLost;
        QTest::newRow("dropped mid-file") << "Stream: Disconnected" << ExitStatus::LinkLost;
        QTest::newRow("write failed") << "Stream: Insufficient Resources" << ExitStatus::LinkLost;
        QTest::newRow("never connected") << "Connect timed out" << ExitStatus::LinkLost;
        QTest::newRow("link gone for the next file") << "No connection" << ExitStatus::LinkLost;
    }
    void failureKinds()
    {
        QFETCH(QString, reason);
        QTEST(uploadFailureStatus(reason), "status");
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status"); // -1: parsed into a request
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing") << QStringList{} << 2 << "no command given";
        QTest::newRow("unknown command") << QStringList{"fly"} << 2 << "unknown command 'fly'";
        QTest::newRow("upload without files") << QStringList{"upload"} << 2 << "upload needs at least one FILE";
        QTest::newRow("missing file") << QStringList{"upload", "/nonexistent/x"} << 2 << "cannot read '/nonexistent/x'";
        QTest::newRow("a folder") << QStringList{"upload", "/tmp"} << 2 << "cannot read '/tmp'";
        QTest::newRow("bad seconds") << QStringList{"scan", "--seconds", "soon"} << 2 << "--seconds takes";
        // --puck is not an option of scan, so it is reported as unknown.
        QTest::newRow("unknown option") << QStringList{"scan", "--puck", "A"} << 2 << "Unknown option 'puck'";
        QTest::newRow("ask without text") << QStringList{"ask"} << 2 << "ask needs the question's TEXT";
        QTest::newRow("stray word") << QStringList{"backup", "now"} << 2 << "unexpected 'now'";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Exit status: 0 success";
        QTest::newRow("command help") << QStringList{"upload", "--help"} << 0 << "--puck <NAME|ID>";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "zuvectl ";
        QTest::newRow("scan") << QStringList{"--json", "scan", "--seconds", "1.5"} << -1 << "";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        // The program name goes first, in the place of argv[0].
        const auto parsed = parseArguments(QStringList{QStringLiteral("zuvectl")} + arguments);
        if (status < 0) {
            // The result is either a request to run or a text to print with an exit status.
            const CtlRequest* request = std::get_if<CtlRequest>(&parsed);
            QVERIFY(request);
            QVERIFY(request->json);
            QCOMPARE(request->seconds, 1.5);
            return;
        }
        const CtlText* text = std::get_if<CtlText>(&parsed);
        QVERIFY(text);
        QCOMPARE(int(text->status), status);
        QVERIFY2(text->text.contains(says), qPrintable(text->text));
    }

    void requestCarriesEverything()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        // Created empty, just so the path is readable. Naming it twice keeps it twice.
        QFile(file).open(QIODevice::WriteOnly);
        const auto upload = parseArguments({"zuvectl", "upload", "--puck", "Zuve Puck", file, file});
        QCOMPARE(std::get<CtlRequest>(upload).files, (QStringList{file, file}));
        QCOMPARE(std::get<CtlRequest>(upload).puck, std::optional<QString>(QStringLiteral("Zuve Puck")));
        const auto ask = parseArguments({"zuvectl", "ask", "what", "is", "up", "--audio", "x.mp3"});
        // The question's words are joined with single spaces.
        QCOMPARE(std::get<CtlRequest>(ask).question, QStringLiteral("what is up"));
        QCOMPARE(std::get<CtlRequest>(ask).audioPath, QStringLiteral("x.mp3"));
        const auto follow = parseArguments({"zuvectl", "telemetry", "--follow"});
        QVERIFY(std::get<CtlRequest>(follow).follow);
        const auto backup = parseArguments({"zuvectl", "backup", "--out", "/srv/b"});
        QCOMPARE(std::get<CtlRequest>(backup).outDir, QStringLiteral("/srv/b"));
    }

    void puckMatching()
    {
        // a and b share a name but not an id. b and c both have ids starting with 9.
        const ZuveDevice a{QUuid::fromString(QStringLiteral("{44226352-c8a3-5b8a-90ce-9cc8add0453a}")), "Zuve Puck", -40, {}};
        const ZuveDevice b{QUuid::fromString(QStringLiteral("{9a000000-c8a3-5b8a-90ce-9cc8add0453a}")), "Zuve Puck", -50, {}};
        const ZuveDevice c{QUuid::fromString(QStringLiteral("{9b000000-c8a3-5b8a-90ce-9cc8add0453a}")), "Kitchen", -60, {}};
        const QList<ZuveDevice> all{a, b, c};
        QCOMPARE(matchingPucks(all, QStringLiteral("Kitchen")), QList<ZuveDevice>{c});
        QCOMPARE(matchingPucks(all, QStringLiteral("Zuve Puck")), (QList<ZuveDevice>{a, b}));
        // An id prefix picks a single puck by the start of its id.
        QCOMPARE(matchingPucks(all, QStringLiteral("44226352")), QList<ZuveDevice>{a});
        QCOMPARE(matchingPucks(all, QStringLiteral("9a")), QList<ZuveDevice>{b});
        // "9" is a prefix of both b's and c's ids, but not a's.
        QCOMPARE(matchingPucks(all, QStringLiteral("9")), (QList<ZuveDevice>{b, c}));
        QCOMPARE(matchingPucks(all, QStringLiteral("kitchen")), QList<ZuveDevice>{}); // names are exact
    }
};

QTEST_GUILESS_MAIN(ZuvectlPartsTest)
#include "test_zuvectl_parts.moc"
