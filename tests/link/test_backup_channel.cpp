// The backup channel on its own: the request, the framed archive stream and its progress, the
// saved files, and a link that ends half-way.
#include "FrameBytes.h"
#include "PrivateHomeMain.h"

#include "core/VirtualClock.h"
#include "link/BackupChannel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zd;

namespace {

// A channel whose requests are kept instead of written, with a puck to write to or not.
struct BackupFixture {
    // Handed to the channel. Nothing in these tests advances it, so every backup saved within one
    // test falls in the same second.
    VirtualClock clock;
    bool puckConnected = true;
    QList<QByteArray> sent;
    // Declared after the clock, the flag and the list, so they exist before the writer that uses
    // them is handed in.
    BackupChannel backup;

    // The writer keeps a request only while the puck is connected, and returns that same answer to
    // tell the channel whether the request went out.
    BackupFixture()
        : backup(clock, [this](const QByteArray& request) {
              if (puckConnected)
                  sent << request;
              return puckConnected;
          })
    {
    }
};

} // namespace

class BackupChannelTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        removeBackupFolder();
    }

    void requestNeedsAConnectedPuck()
    {
        BackupFixture channel;
        channel.puckConnected = false;
        QSignalSpy status(&channel.backup, &BackupChannel::statusChanged);
        channel.backup.request();
        QVERIFY(channel.sent.isEmpty());
        QCOMPARE(status.size(), 0);
        QCOMPARE(channel.backup.status(), QString());

        channel.puckConnected = true;
        // A start frame for 10 bytes and 5 bytes of data arrive before any request, so the test
        // can see what the request later keeps.
        channel.backup.handleBackup(control(R"({"n":10})"));
        channel.backup.handleBackup(data("12345"));
        channel.backup.request();
        QCOMPARE(channel.sent, QList<QByteArray>{R"({"backup":1})"});
        QCOMPARE(channel.backup.status(), QStringLiteral("backing"));
        // Right after the request the progress reads 0, although 5 of the 10 announced bytes are
        // held.
        QCOMPARE(channel.backup.progress(), 0.0);
        // The request resets neither the bytes nor the size: the puck's start frame does.
        channel.backup.handleBackup(data("678"));
        // The 5 kept bytes plus these 3 make 8 of the announced 10, so 0.8.
        QCOMPARE(channel.backup.progress(), 0.8);
    }

    void backupProgress_data()
    {
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QList<double>>("progress"); // after each frame
        QTest::addColumn<QString>("status");
        // 1100 bytes against 1000 announced reads 1.0, not 1.1, so progress goes no higher than
        // whole; the start frame alone reads 0 with status backing.
        QTest::newRow("announced 1000, then 400 and 700 bytes")
            << QList<QByteArray>{control(R"({"n":1000})"), data(QByteArray(400, 'a')), data(QByteArray(700, 'b'))}
            << QList<double>{0, 0.4, 1.0} << "backing";
        QTest::newRow("data before any start frame")
            << QList<QByteArray>{data(QByteArray(10, 'a')), data(QByteArray(10, 'a'))} << QList<double>{0, 0} << "";
        QTest::newRow("neither n nor end") << QList<QByteArray>{control(R"({"size":5})"), control("oops")} << QList<double>{0, 0} << "";
        // A frame that carries both n and end finishes the backup at once, with progress 1.0 and
        // status done.
        QTest::newRow("n as a string, with end")
            << QList<QByteArray>{control(R"({"n":"12","end":1})")} << QList<double>{1.0} << "done";
        // 10.5 does not start a backup: the status stays empty and the 3 bytes after it count for
        // nothing.
        QTest::newRow("n as a fraction is no size")
            << QList<QByteArray>{control(R"({"n":10.5})"), data("abc")} << QList<double>{0, 0} << "";
        // An announced size of 0 reads as progress 0, and the end frame alone brings it to 1.0 and
        // done.
        QTest::newRow("start then end, no data")
            << QList<QByteArray>{control(R"({"n":0})"), control(R"({"end":1})")} << QList<double>{0, 1.0} << "done";
    }
    void backupProgress()
    {
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QList<double>, progress);
        BackupFixture channel;
        QList<double> seen;
        for (const QByteArray& frame : frames) {
            channel.backup.handleBackup(frame);
            seen << channel.backup.progress();
        }
        QCOMPARE(seen, progress);
        QTEST(channel.backup.status(), "status");
    }

    void backupsAreSavedAsReceivedAndNeverOverwritten()
    {
        BackupFixture channel;
        const qint64 second = channel.clock.now().toSecsSinceEpoch();
        QStringList saved;
        // The middle backup gets no data frame, so a start and an end alone must still save a
        // file, an empty one.
        for (const QByteArray& archive : {QByteArray("first"), QByteArray(), QByteArray("third")}) {
            channel.backup.handleBackup(control(R"({"n":5})"));
            if (!archive.isEmpty())
                channel.backup.handleBackup(data(archive));
            channel.backup.handleBackup(control(R"({"end":1})"));
            QCOMPARE(channel.backup.status(), QStringLiteral("done"));
            saved << channel.backup.lastBackupURL()->toLocalFile();
            QFile file(saved.last());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), archive);
        }
        // Three saves in one second share a stem; the second and third get -2 and -3 and do not
        // replace the first.
        const QString stem = backupFolderPath() + QStringLiteral("/puck-config-%1").arg(second);
        QCOMPARE(saved, (QStringList{stem + ".tar.gz", stem + "-2.tar.gz", stem + "-3.tar.gz"}));
        // Hidden files are counted too, so a temporary file left beside the three archives would
        // make four.
        QCOMPARE(QDir(backupFolderPath()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left over
    }

    // The rest of a backup will not come over a link that ended: it fails, what came is dropped,
    // and the next backup starts clean.
    void linkEndingHalfWayFailsTheBackup()
    {
        BackupFixture channel;
        channel.backup.handleBackup(control(R"({"n":10})"));
        channel.backup.handleBackup(data("stale"));
        channel.backup.linkEnded();
        QCOMPARE(channel.backup.status(), QStringLiteral("failed"));
        // 5 of 10 bytes came before the link ended, and the failure leaves the progress at 0.5.
        QCOMPARE(channel.backup.progress(), 0.5);
        // An end frame after the failure still saves a file, but an empty one, because the five
        // stale bytes were dropped; the status becomes done.
        channel.backup.handleBackup(control(R"({"end":1})"));
        QFile saved(channel.backup.lastBackupURL()->toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray());

        channel.backup.linkEnded(); // nothing in progress: nothing changes
        QCOMPARE(channel.backup.status(), QStringLiteral("done"));
    }
};

ZD_TEST_MAIN_WITH_PRIVATE_HOME(BackupChannelTest)
#include "test_backup_channel.moc"
