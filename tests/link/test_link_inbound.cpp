// The inbound channels through the manager: telemetry decoding, the routing of every channel, and
// replies, clips and backups from the simulated puck. The reply and backup channels' own rules
// are tested with the classes (test_reply_channel, test_backup_channel).
#include "PrivateHomeMain.h"
#include "FrameBytes.h"
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/BackupSpool.h"
#include "link/GattIds.h"
#include "link/TelemetryDecoding.h"

#include <QProcess>
#include <QtTest>

using namespace zd;

namespace {


// An engaged optional is shown as its QVariant text, an empty one as "-", so an absent field can
// be told apart from a zero.
QString optionalText(const auto& value)
{
    return value ? QVariant(*value).toString() : QStringLiteral("-");
}

// Flattens a sample into one line of all its fields. Egress is always printed as a number, while
// chat lines become "who:text" joined by "|".
QString describe(const PuckTelemetry& t)
{
    QStringList chat;
    for (const ChatLine& line : t.chat)
        chat << line.who + QLatin1Char(':') + line.text;
    return QStringLiteral("t=%1 mu=%2 mt=%3 mdl=%4 up=%5 load=%6 eg=%7 chat=[%8]")
        .arg(optionalText(t.temp), optionalText(t.memUsed), optionalText(t.memTotal), optionalText(t.models),
             optionalText(t.uptime), optionalText(t.load), QString::number(t.egress), chat.join(QLatin1Char('|')));
}

// A link connected to a quiet puck, whose notifications the test hands in directly, as the
// central would.
struct InboundFixture : LinkFixture {
    // Identifier of the connected puck, used when handing in notifications.
    PeripheralId peripheral;
    // Clips and replies collected by the callbacks installed in the constructor.
    QList<QByteArray> clips;
    QStringList replies;

    InboundFixture()
    {
        sim::SimDevice& puck = world.addPuck(QStringLiteral("Zuve Puck"), -50);
        // Keeps the puck's own telemetry out of the way of what the tests hand in.
        puck.puck->telemetryInterval = 1e6;
        peripheral = puck.id;
        connectTo(puck);
        bt->onZuveVoice = [this](const QByteArray& clip) { clips << clip; };
        bt->onZuveReply = [this](const QString& reply) { replies << reply; };
    }
    // Hands the value in as the central would, then settles the clock so that deferred handling is
    // done before any assertion.
    void notify(const QUuid& characteristic, const QByteArray& value)
    {
        bt->valueUpdated(peripheral, {characteristic, CharacteristicProperty::Notify, {}}, value);
        clock.settle();
    }
    QString backupFolder() const { return backupFolderPath(); }
};

} // namespace

class LinkInboundTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so a backup saved by an earlier test cannot affect the next one.
    void init()
    {
        removeBackupFolder();
    }

    void telemetryDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("only t") << QByteArray(R"({"t":41.7})") << "t=41.7 mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
        QTest::newRow("empty object") << QByteArray("{}") << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
        QTest::newRow("all keys")
            << QByteArray(R"({"t":40,"mu":5.25,"mt":16,"mdl":3,"up":86400,"load":0.5,"eg":1234,"chat":[{"w":"you","t":"hi"}]})")
            << "t=40 mu=5.25 mt=16 mdl=3 up=86400 load=0.5 eg=1234 chat=[you:hi]";
        // Integer fields drop the fraction: 3.9 gives 3, -2.7 gives -2 and 7.99 gives 7.
        QTest::newRow("fractions truncate toward zero") << QByteArray(R"({"mdl":3.9,"up":-2.7,"eg":7.99})")
                                                        << "t=- mu=- mt=- mdl=3 up=-2 load=- eg=7 chat=[]";
        // A value of the wrong type becomes absent; egress then reads 0.
        QTest::newRow("wrong types give nothing") << QByteArray(R"({"t":"hot","mdl":"3","eg":true,"load":null})")
                                                  << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
        // 9223372036854775807 is the largest qint64 and is kept exactly.
        QTest::newRow("largest 64-bit integer") << QByteArray(R"({"up":9223372036854775807})")
                                                << "t=- mu=- mt=- mdl=- up=9223372036854775807 load=- eg=0 chat=[]";
        // 1e30 is too large, -9.3e18 is below the smallest qint64 (about -9.22e18), and
        // 9223372036854775808 is one past the largest; all three are dropped.
        QTest::newRow("beyond 64 bits gives nothing") << QByteArray(R"({"up":1e30,"eg":-9.3e18,"mdl":9223372036854775808})")
                                                      << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
        // An empty object and an entry with empty text are dropped. A missing or non-string
        // speaker is shown as "?".
        QTest::newRow("chat entries")
            << QByteArray(R"({"chat":[{"w":"you","t":"a"},{},{"t":"no speaker"},{"w":"zuve","t":""},{"w":7,"t":"b"}]})")
            << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[you:a|?:no speaker|?:b]";
        // A single non-object entry empties the whole chat list.
        QTest::newRow("chat with a non-object") << QByteArray(R"({"chat":[{"w":"you","t":"a"},"b"]})")
                                                << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
        QTest::newRow("chat not an array") << QByteArray(R"({"chat":{"w":"you","t":"a"}})")
                                           << "t=- mu=- mt=- mdl=- up=- load=- eg=0 chat=[]";
    }
    void telemetryDecoding()
    {
        QFETCH(QByteArray, json);
        // Every row, even malformed or mistyped values, still yields a sample.
        const std::optional<PuckTelemetry> sample = decodeTelemetry(json);
        QVERIFY(sample);
        QTEST(describe(*sample), "decoded");
    }

    void telemetrySampleReplacesThePreviousOneWhole()
    {
        InboundFixture link;
        link.notify(ZUVE_TELE_UUID, R"({"t":41.7,"mdl":3})");
        QCOMPARE(link.bt->telemetry()->temp, std::optional<double>(41.7));
        // Text that is not JSON, and a JSON array, are both rejected and leave the previous sample
        // in place.
        link.notify(ZUVE_TELE_UUID, "not json");
        link.notify(ZUVE_TELE_UUID, "[1,2]");
        QCOMPARE(link.bt->telemetry()->models, std::optional<qint64>(3)); // malformed: kept as it was
        // An empty object replaces the sample whole, clearing the fields the earlier sample set.
        link.notify(ZUVE_TELE_UUID, "{}");
        QVERIFY(!link.bt->telemetry()->temp && !link.bt->telemetry()->models);
    }

    // The manager hands each channel's notifications to it and its results to the callbacks the
    // shell installed; with none installed they are dropped.
    void repliesAndClipsReachTheInstalledCallbacks()
    {
        InboundFixture link;
        link.notify(ZUVE_CHAT_UUID, R"({"r":"Hello"})");
        // Start, one data frame, end: one clip whose content is "ab".
        for (const QByteArray& frame : {control(R"({"start":1})"), data("ab"), control(R"({"end":1})")})
            link.notify(ZUVE_AUDIO_UUID, frame);
        QCOMPARE(link.replies, QStringList{QStringLiteral("Hello")});
        QCOMPARE(link.clips, QList<QByteArray>{"ab"});
        // With the callbacks cleared, the reply and the clip below are dropped, and the counts
        // stay at one.
        link.bt->onZuveReply = nullptr;
        link.bt->onZuveVoice = nullptr;
        link.notify(ZUVE_CHAT_UUID, R"({"r":"again"})");
        for (const QByteArray& frame : {data("cd"), control(R"({"end":1})")})
            link.notify(ZUVE_AUDIO_UUID, frame);
        QCOMPARE(link.replies.size(), 1);
        QCOMPARE(link.clips.size(), 1);
    }

    void backupThatCannotBeSavedIsNotReportedDone()
    {
        InboundFixture link;
        // A complete first backup, so there is an earlier URL to compare against.
        link.notify(ZUVE_BACKUP_UUID, control(R"({"n":2})"));
        link.notify(ZUVE_BACKUP_UUID, data("ok"));
        link.notify(ZUVE_BACKUP_UUID, control(R"({"end":1})"));
        const std::optional<QUrl> earlier = link.bt->lastBackupURL();
        QVERIFY(earlier);

        // Replacing the folder with a plain file makes the next save fail.
        QVERIFY(QDir(link.backupFolder()).removeRecursively());
        QFile blocker(link.backupFolder()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StdoutCapture out;
        link.notify(ZUVE_BACKUP_UUID, control(R"({"n":2})"));
        link.notify(ZUVE_BACKUP_UUID, data("no"));
        link.notify(ZUVE_BACKUP_UUID, control(R"({"end":1})"));
        // A failed save reports "failed", keeps the earlier URL and logs a single line.
        QCOMPARE(link.bt->backupStatus(), QStringLiteral("failed"));
        QCOMPARE(link.bt->lastBackupURL(), earlier);
        QCOMPARE(out.lines().size(), 1);
        QVERIFY(out.lines().value(0).startsWith(QStringLiteral("[BT] Backup save failed: ")));
    }

    // Against the simulated puck: a real archive, saved byte for byte, that tar can read.
    void backupFromThePuck_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("well-behaved") << "";
        QTest::newRow("malformed frames on every channel") << "malformed";
        QTest::newRow("stray data frames first") << "stray";
        QTest::newRow("announced size too small") << "skew";
    }
    void backupFromThePuck()
    {
        QFETCH(QString, fault);
        LinkFixture link;
        auto& device = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        sim::SimPuck& puck = *device.puck;
        // Each row turns on at most one fault. The stray row sends three frames first, and the
        // skew row announces 100 bytes less than it sends.
        puck.faults.malformedFrames = fault == QLatin1String("malformed");
        puck.faults.strayBackupFramesFirst = fault == QLatin1String("stray") ? 3 : 0;
        puck.faults.backupSizeSkew = fault == QLatin1String("skew") ? -100 : 0;
        link.connectTo(device);
        link.bt->requestBackup();
        // The status turns "backing" as soon as the request is made.
        QCOMPARE(link.bt->backupStatus(), QStringLiteral("backing"));
        QVERIFY(link.advanceUntil([&] { return link.bt->backupStatus() != QLatin1String("backing"); }));
        QCOMPARE(link.bt->backupStatus(), QStringLiteral("done"));
        QCOMPARE(link.bt->backupProgress(), 1.0);

        const QString path = link.bt->lastBackupURL()->toLocalFile();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Saved byte for byte as the puck produced the archive.
        QCOMPARE(saved.readAll(), puck.lastBackup());
        QProcess tar;
        // tar -tzf lists the gzip archive's contents; a non-zero exit would mean it could not be
        // read.
        tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), path});
        QVERIFY(tar.waitForFinished(30000));
        QCOMPARE(tar.exitCode(), 0);
        QVERIFY(QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n')).contains(QStringLiteral("puck/config/assistant.json")));
    }

    void backupAbandonedWhenTheLinkDrops()
    {
        LinkFixture link;
        auto& device = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        // The puck stops sending after two frames.
        device.puck->faults.stallBackupAfterFrames = 2;
        link.connectTo(device);
        link.bt->requestBackup();
        link.clock.advance(5);
        QCOMPARE(link.bt->backupStatus(), QStringLiteral("backing")); // stalled: no time limit
        QVERIFY(link.bt->backupProgress() > 0);
        // Dropping the link ends the stalled backup as failed.
        link.world.dropLink(device.id, QStringLiteral("Connection timed out"));
        link.clock.advance(1);
        QCOMPARE(link.bt->backupStatus(), QStringLiteral("failed"));

        // Asking again works once the link is back; the stale bytes are gone.
        device.puck->faults = {};
        // Faults are cleared and the same puck reconnected.
        link.bt->connectSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(LinkState::Kind::Connected); }));
        link.bt->requestBackup();
        QVERIFY(link.advanceUntil([&] { return link.bt->backupStatus() == QLatin1String("done"); }));
        QFile saved(link.bt->lastBackupURL()->toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), device.puck->lastBackup());
    }

    void questionsRepliesTelemetryAndVoiceFromThePuck()
    {
        LinkFixture link;
        auto& device = link.world.addPuck(QStringLiteral("Zuve Puck"), -50);
        device.puck->replyAudio = sim::SimPuck::sampleReplyClip();
        QVERIFY(device.puck->replyAudio.size() > 4000);
        // Malformed frames are mixed in throughout.
        device.puck->faults.malformedFrames = true;
        QStringList replies;
        QList<QByteArray> clips;
        link.start();
        link.bt->askZuve(QStringLiteral("hello before connecting")); // no puck yet: nothing happens
        link.bt->requestBackup();
        // A backup request with no puck leaves the status empty.
        QCOMPARE(link.bt->backupStatus(), QString());
        link.connectTo(device);
        // The callbacks are installed only after connecting.
        link.bt->onZuveReply = [&](const QString& r) { replies << r; };
        link.bt->onZuveVoice = [&](const QByteArray& c) { clips << c; };

        // Enough time for a first telemetry sample from the puck.
        link.clock.advance(1.5);
        QVERIFY(link.bt->telemetry());
        const double firstTemp = link.bt->telemetry()->temp.value_or(0);
        QVERIFY(firstTemp > 30 && firstTemp < 60);
        QCOMPARE(link.bt->telemetry()->memTotal, std::optional<double>(16));

        // Three seconds are allowed for the question, the reply text and the reply clip.
        link.bt->askZuve(QStringLiteral("What's the weather?"));
        link.clock.advance(3);
        QCOMPARE(device.puck->questions(), QStringList{QStringLiteral("What's the weather?")});
        QCOMPARE(replies.size(), 1);
        QCOMPARE(clips, QList<QByteArray>{device.puck->replyAudio});
        // The telemetry's chat echoes the question as "you" and then the reply.
        const QList<ChatLine> chat = link.bt->telemetry()->chat;
        QCOMPARE(chat.value(0).who, QStringLiteral("you"));
        QCOMPARE(chat.value(0).text, QStringLiteral("What's the weather?"));
        QCOMPARE(chat.value(1).text, replies.first());
        // Uptime reported by the simulated puck exceeds three days (259200 seconds).
        QVERIFY(link.bt->telemetry()->uptime.value_or(0) > 3 * 86400);
    }
};

ZD_TEST_MAIN_WITH_PRIVATE_HOME(LinkInboundTest)

#include "test_link_inbound.moc"
