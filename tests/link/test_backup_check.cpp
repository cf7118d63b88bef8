// Saved backups read back: archives whole, cut short, with a broken CRC, length or tar checksum,
// and the backup channel's check of each archive it saves.
#include "FrameBytes.h"
#include "PrivateHomeMain.h"

#include "core/VirtualClock.h"
#include "link/ArchiveCheck.h"
#include "link/BackupChannel.h"
#include "sim/PuckArchive.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace zd;

// Registers BackupCheck with Qt's meta-type system, so it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(zd::BackupCheck)

namespace {

// One fixed modification time for every archive the tests build.
constexpr qint64 MTIME = 1765000000;

// Three entries: a small file, one whose 700 bytes need two 512-byte tar data blocks, and an empty
// one. Intact archives of them count 3 files.
QList<sim::ArchiveEntry> threeFiles()
{
    return {{QStringLiteral("a.json"), "{\"a\":1}\n"},
            {QStringLiteral("keys/b.pub"), QByteArray(700, 'k')}, // more than one block of data
            {QStringLiteral("empty"), QByteArray()}};
}

QByteArray goodArchive()
{
    return sim::makeTarGz(threeFiles(), MTIME);
}

// The archive with its bytes at `offset` (from the end when negative) changed.
QByteArray flipped(QByteArray bytes, qsizetype offset)
{
    // A negative offset counts from the end, so -8 on a 100-byte archive changes byte 92. A gzip
    // file ends with 8 bytes, the CRC then the length, so -8 and -7 give a bad CRC and -2 a wrong
    // length.
    const qsizetype at = offset < 0 ? bytes.size() + offset : offset;
    // XOR with a nonzero mask always makes the byte differ from what it was.
    bytes[at] = char(bytes[at] ^ 0x5a);
    return bytes;
}

// The system's own tar, as a user's backup tools write archives: a folder, two regular files (one
// with a name too long for a plain header) and a symbolic link, in the given format.
QByteArray systemTarGz(const QString& format)
{
    // The folder and everything written into it are removed when the function returns; tar's
    // output has been read by then.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(folder);
    QFile small(folder + QStringLiteral("/a.json"));
    small.open(QIODevice::WriteOnly);
    small.write("{\"a\":1}\n");
    small.close();
    // A name of 124 characters is more than the 100 a plain tar name field holds, so each format
    // must write it in its own extended way.
    QFile longName(folder + QLatin1Char('/') + QString(120, u'n') + QStringLiteral(".txt"));
    longName.open(QIODevice::WriteOnly);
    longName.write(QByteArray(5000, 'x'));
    longName.close();
    // Neither the folder nor this link is counted: the gnu and pax rows expect 2 files, the two
    // regular ones.
    QFile::link(QStringLiteral("a.json"), folder + QStringLiteral("/link.json"));
    QProcess tar;
    tar.setWorkingDirectory(dir.path());
    // Runs from the temporary folder so the entries start at config/, and writes the gzipped
    // archive to standard output.
    tar.start(QStringLiteral("tar"), {QStringLiteral("--format=") + format, QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("config")});
    tar.waitForFinished(60000);
    return tar.readAllStandardOutput();
}

// Returns an empty path if the file cannot be written whole; callers check for that before reading
// it back.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("backup.tar.gz"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Waits for the checker's thread, not for time: the clock stands still.
bool waitForCheck(BackupChannel& backup)
{
    constexpr int CHECKER_WAIT_MS = 60000; // only a broken checker reaches it
    QSignalSpy changed(&backup, &BackupChannel::checkChanged);
    // The state is read before each wait, so a check that has already ended returns at once. A
    // wait that sees no signal in time gives false.
    while (backup.check().state == BackupCheck::State::Checking)
        if (!changed.wait(CHECKER_WAIT_MS))
            return false;
    return true;
}

struct ChannelFixture {
    VirtualClock clock;
    BackupChannel backup{clock, [](const QByteArray&) { return true; }};

    // The puck sends `archive` in 180-byte frames between its start and end frames.
    void receive(const QByteArray& archive)
    {
        backup.handleBackup(control(QByteArray(R"({"n":)") + QByteArray::number(archive.size()) + "}"));
        // 400 bytes go out as frames of 180, 180 and 40. An empty archive sends no data frame,
        // only the start and end frames.
        for (qsizetype at = 0; at < archive.size(); at += 180)
            backup.handleBackup(data(archive.mid(at, 180)));
        backup.handleBackup(control(R"({"end":1})"));
    }
};

} // namespace

class BackupCheckTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        removeBackupFolder();
    }

    void archivesAreReadBackThroughToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("intact");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("problem");

        const QByteArray good = goodArchive();
        const QByteArray tar = sim::makeTar(threeFiles(), MTIME);
        QTest::newRow("whole") << good << true << 3 << "";
        QTest::newRow("the puck's own configuration")
            << sim::makeTarGz(sim::simulatedPuckConfiguration(), MTIME) << true << 5 << "";
        QTest::newRow("two gzip members, as concatenated files are")
            << sim::gzipCompress(tar.left(1024)) + sim::gzipCompress(tar.mid(1024)) << true << 3 << "";
        QTest::newRow("GNU tar's own archive") << systemTarGz(QStringLiteral("gnu")) << true << 2 << "";
        QTest::newRow("a POSIX pax archive") << systemTarGz(QStringLiteral("pax")) << true << 2 << "";
        // 1024 zero bytes are the two 512-byte blocks that end a tar archive, with no entry before
        // them: intact, 0 files.
        QTest::newRow("no files, only the end of the archive")
            << sim::gzipCompress(QByteArray(1024, '\0')) << true << 0 << "";

        QTest::newRow("cut in half") << good.left(good.size() / 2) << false << 0 << "truncated";
        QTest::newRow("last byte missing") << good.chopped(1) << false << 0 << "truncated";
        QTest::newRow("only the gzip header") << good.left(10) << false << 0 << "truncated";
        // Dropping the last 1024 bytes removes the two end blocks, so every entry is whole but the
        // archive never says it ended.
        QTest::newRow("tar ends before its end block")
            << sim::gzipCompress(tar.chopped(1024)) << false << 0 << "truncated";
        QTest::newRow("tar cut inside an entry's data")
            << sim::gzipCompress(tar.left(512 + 512 + 100)) << false << 0 << "truncated";
        QTest::newRow("empty file") << QByteArray() << false << 0 << "empty file";

        QTest::newRow("bad CRC") << flipped(good, -8) << false << 0 << "bad CRC";
        QTest::newRow("wrong length") << flipped(good, -2) << false << 0 << "wrong length";
        // Offset 3 lies in the first header's name, so that header no longer matches its stored
        // checksum.
        QTest::newRow("bad tar checksum")
            << sim::gzipCompress(flipped(tar, 3)) << false << 0 << "bad tar checksum";
        // The first entry takes a 512-byte header and one 512-byte block for its 8 bytes, so the
        // second header starts at 1024.
        QTest::newRow("bad tar checksum in the second header")
            << sim::gzipCompress(flipped(tar, 1024 + 3)) << false << 0 << "bad tar checksum";
        QTest::newRow("plain tar, not compressed") << tar << false << 0 << "not gzip";
        // The bytes after the last member do not form a gzip header, so the problem is reported as
        // not gzip.
        QTest::newRow("something after the last gzip member")
            << good + QByteArray("trailing") << false << 0 << "not gzip";
    }

    void archivesAreReadBackThroughToTheEnd()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, intact);
        QFETCH(int, files);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = writeFile(dir, archive);
        QVERIFY(!path.isEmpty());

        // A false flag lets the check run to its end; a true one stops it, as aStoppedCheckSaysSo
        // shows.
        const std::atomic<bool> running{false};
        const ArchiveCheck check = checkTarGz(path, running);
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.intact, intact);
        QCOMPARE(check.files, files);
    }

    void corruptCompressedDataIsDamaged()
    {
        // Where a flipped byte inside the compressed data lands decides what zlib notices first;
        // any of them is damage, and none may pass as intact.
        const QByteArray good = sim::makeTarGz(sim::simulatedPuckConfiguration(), MTIME);
        QTemporaryDir dir;
        // Starts past the 10-byte gzip header and stops before the 8-byte trailer, changing every
        // seventh byte of the compressed data, one at a time.
        for (qsizetype at = 10; at < good.size() - 8; at += 7) {
            const QString path = writeFile(dir, flipped(good, at));
            const std::atomic<bool> running{false};
            const ArchiveCheck check = checkTarGz(path, running);
            QVERIFY2(!check.intact, qPrintable(QStringLiteral("byte %1 flipped passed as intact").arg(at)));
            QVERIFY(!check.problem.isEmpty());
        }
    }

    void aStoppedCheckSaysSo()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, goodArchive());
        // The flag is set before the check starts, so even this good archive comes back not
        // intact.
        const std::atomic<bool> stopped{true};
        const ArchiveCheck check = checkTarGz(path, stopped);
        QVERIFY(!check.intact);
        QCOMPARE(check.problem, QStringLiteral("check stopped"));
    }

    void checkText_data()
    {
        QTest::addColumn<BackupCheck>("check");
        QTest::addColumn<QString>("text");
        QTest::newRow("no backup yet") << BackupCheck{} << "";
        QTest::newRow("checking") << BackupCheck{BackupCheck::State::Checking, 0, {}} << "Checking backup…";
        // One file takes the singular word; 0 and 12 take the plural.
        QTest::newRow("one file") << BackupCheck{BackupCheck::State::Intact, 1, {}} << "Holds 1 file";
        QTest::newRow("no files") << BackupCheck{BackupCheck::State::Intact, 0, {}} << "Holds 0 files";
        QTest::newRow("twelve files") << BackupCheck{BackupCheck::State::Intact, 12, {}} << "Holds 12 files";
        QTest::newRow("damaged") << BackupCheck{BackupCheck::State::Damaged, 0, QStringLiteral("bad CRC")}
                                 << "Damaged (bad CRC) — file kept";
    }

    void checkText()
    {
        QFETCH(BackupCheck, check);
        QFETCH(QString, text);
        QCOMPARE(backupCheckText(check), text);
    }

    void eachSavedBackupIsChecked_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<BackupCheck>("check");
        const QByteArray good = goodArchive();
        QTest::newRow("whole") << good << BackupCheck{BackupCheck::State::Intact, 3, {}};
        QTest::newRow("truncated") << good.left(good.size() - 20)
                                   << BackupCheck{BackupCheck::State::Damaged, 0, QStringLiteral("truncated")};
        QTest::newRow("bad CRC") << flipped(good, -7) << BackupCheck{BackupCheck::State::Damaged, 0, QStringLiteral("bad CRC")};
        QTest::newRow("nothing between start and end")
            << QByteArray() << BackupCheck{BackupCheck::State::Damaged, 0, QStringLiteral("empty file")};
    }

    void eachSavedBackupIsChecked()
    {
        QFETCH(QByteArray, archive);
        QFETCH(BackupCheck, check);
        ChannelFixture channel;
        QSignalSpy changed(&channel.backup, &BackupChannel::checkChanged);
        QCOMPARE(channel.backup.check(), BackupCheck{});

        channel.receive(archive);
        QCOMPARE(channel.backup.status(), QStringLiteral("done"));
        // Right after the end frame the saved archive is still being checked; the result comes
        // later from the checker's thread.
        QCOMPARE(channel.backup.check().state, BackupCheck::State::Checking);
        QVERIFY(waitForCheck(channel.backup));
        QCOMPARE(channel.backup.check(), check);
        QCOMPARE(changed.size(), 2); // checking, then the result
        // Damaged or not, the archive stays exactly as the puck sent it.
        QVERIFY(channel.backup.lastBackupURL());
        QFile saved(channel.backup.lastBackupURL()->toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), archive);
    }

    void onlyTheLatestBackupsCheckIsReported()
    {
        ChannelFixture channel;
        QSignalSpy changed(&channel.backup, &BackupChannel::checkChanged);
        const QByteArray good = goodArchive();
        // The first archive is half of a good one, so its check would end damaged.
        channel.receive(good.left(good.size() / 2));
        channel.clock.advance(1.0); // a second backup, under a name of its own
        channel.receive(good);
        // The first check's result, had it been reported, would come first and end this wait.
        QVERIFY(waitForCheck(channel.backup));
        // Delivers any result still queued for this thread before counting, so a late report from
        // the first check would show up here.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(channel.backup.check(), (BackupCheck{BackupCheck::State::Intact, 3, {}}));
        QCOMPARE(changed.size(), 2); // checking, then the second archive's result
    }

    void aBackupThatWasNotSavedIsNotChecked()
    {
        ChannelFixture channel;
        // A file where the backup folder should be: the archive cannot be saved.
        QVERIFY(QDir().mkpath(QFileInfo(backupFolderPath()).path()));
        QFile blocker(backupFolderPath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        channel.receive(goodArchive());
        QCOMPARE(channel.backup.status(), QStringLiteral("failed"));
        // A failed save starts no check, so the check stays the default one.
        QCOMPARE(channel.backup.check(), BackupCheck{});
    }
};

ZD_TEST_MAIN_WITH_PRIVATE_HOME(BackupCheckTest)
#include "test_backup_check.moc"
