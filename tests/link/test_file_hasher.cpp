// Hashing dropped files on a worker thread: digests, the order results come back in, progress
// paced by the clock, cancelling, files that change or vanish while they are read, and tearing
// the hasher down while it works. The worker is held or acted on at exact blocks through the
// block observer, so nothing here depends on how fast the worker runs.
#include "core/VirtualClock.h"
#include "link/FileHasher.h"

#include <QtTest>

#include <openssl/evp.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace zd;

namespace {

// Files are read in blocks of this size. Holds are set at multiples of it, and a file of 4 * BLOCK
// bytes goes through 4 blocks, as the cancelling rows count.
constexpr qint64 BLOCK = 65536;
// Long enough for any file here even under the sanitizers; only a broken hasher reaches it.
constexpr int WORKER_WAIT_MS = 60000;

// Each way a file is altered while the worker is reading it.
enum class Change { Append, Truncate, OverwriteInPlace, ReplaceByRename, Remove };

// Deterministic bytes from a seed: the same size and seed always give the same contents, so a test
// can rebuild them, and files of equal size can still differ.
QByteArray patterned(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The + 1 keeps seed 0 from starting the state at 0.
    quint32 state = seed * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// Hashes the whole buffer in a single OpenSSL call, separate from the hasher's block-by-block
// reading, and returns the digest as lowercase hex.
QString oneShotSha256(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

// Runs actions on the worker thread when a given file has hashed a given number of bytes, holds
// the worker there when asked, and counts the blocks each file went through.
class BlockScript {
public:
    // Registers an action for one exact pair of file id and hashed byte count. It runs once, on
    // the worker thread, and is then removed.
    void at(const QString& id, qint64 hashedBytes, std::function<void()> action)
    {
        const QMutexLocker lock(&m_mutex);
        m_steps.push_back({id, hashedBytes, std::move(action)});
    }

    // The action signals the test thread through m_held, then blocks the worker on m_resume; each
    // hold needs one resume() before the worker continues.
    void holdAt(const QString& id, qint64 hashedBytes)
    {
        at(id, hashedBytes, [this] {
            m_held.release();
            m_resume.acquire();
        });
    }

    bool waitUntilHeld() { return m_held.tryAcquire(1, WORKER_WAIT_MS); }
    void resume() { m_resume.release(); }

    // Lets a held worker go and holds it nowhere again, so that a failed test still ends.
    void releaseAll()
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_steps.clear();
        }
        // Empties the steps first so no new hold can start, then releases far more permits than
        // any test holds, freeing a worker that is held or about to be.
        m_resume.release(1000);
    }

    int blocksOf(const QString& id) const
    {
        const QMutexLocker lock(&m_mutex);
        // value() gives 0 for a file that never reached a block.
        return m_blocks.value(id);
    }

    int blocks() const
    {
        const QMutexLocker lock(&m_mutex);
        int total = 0;
        for (const int count : m_blocks)
            total += count;
        return total;
    }

    FileHasher::BlockObserver observer()
    {
        // Captures this script, so the script must outlive every call the worker makes into it.
        return [this](const QString& id, qint64 hashedBytes) { onBlock(id, hashedBytes); };
    }

private:
    struct Step {
        QString id;
        qint64 hashedBytes = 0;
        std::function<void()> action;
    };

    void onBlock(const QString& id, qint64 hashedBytes)
    {
        // The action is moved out and erased under the lock but run after the lock is released. A
        // holding action waits on m_resume, and keeping the mutex then would block blocksOf and
        // blocks() on the test thread.
        std::function<void()> action;
        {
            const QMutexLocker lock(&m_mutex);
            ++m_blocks[id];
            const auto step = std::find_if(m_steps.begin(), m_steps.end(), [&](const Step& s) {
                return s.id == id && s.hashedBytes == hashedBytes;
            });
            if (step != m_steps.end()) {
                action = std::move(step->action);
                m_steps.erase(step);
            }
        }
        if (action)
            action();
    }

    mutable QMutex m_mutex;
    QHash<QString, int> m_blocks;
    std::vector<Step> m_steps;
    QSemaphore m_held;
    QSemaphore m_resume;
};

// A hasher on a virtual clock with a folder of files. The script outlives the hasher, whose
// worker calls into it until it is joined.
struct HasherRig {
    QTemporaryDir dir;
    BlockScript script;
    VirtualClock clock;
    // Made after the folder, script and clock it depends on. It is a unique_ptr so the destructor
    // and the teardown test can destroy it early.
    std::unique_ptr<FileHasher> hasher = std::make_unique<FileHasher>(clock);
    // Created after the hasher, so it can connect to the hasher's hashed signal.
    QSignalSpy hashedSpy{hasher.get(), &FileHasher::hashed};

    HasherRig() { hasher->setBlockObserver(script.observer()); }
    ~HasherRig()
    {
        // Runs before the hasher is destroyed, because destroying it waits on a worker that may be
        // held in the script; a held worker would never come back.
        script.releaseAll();
        hasher.reset();
    }

    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Writes the file and hands it to the hasher under its name.
    QString hash(const QString& name, const QByteArray& contents)
    {
        const QString path = write(name, contents);
        hasher->hash(name, path);
        return path;
    }

    // "first" (4 blocks, the worker held after its first block), then "second" (2 blocks) and
    // "third" waiting behind it.
    bool handInThreeHoldingTheFirst()
    {
        script.holdAt(QStringLiteral("first"), BLOCK);
        hash(QStringLiteral("first"), patterned(4 * BLOCK, 1));
        hash(QStringLiteral("second"), patterned(2 * BLOCK, 2));
        hash(QStringLiteral("third"), "abc");
        return script.waitUntilHeld();
    }

    bool waitForResults(int count)
    {
        // A loop, because wait() returns at the next signal, which may still leave fewer results
        // than asked for.
        while (hashedSpy.count() < count)
            if (!hashedSpy.wait(WORKER_WAIT_MS))
                return false;
        return true;
    }

    QList<FileHash> results() const
    {
        QList<FileHash> all;
        for (const QList<QVariant>& signal : hashedSpy)
            all.append(signal.at(0).value<FileHash>());
        return all;
    }

    QStringList resultIds() const
    {
        QStringList ids;
        for (const FileHash& result : results())
            ids.append(result.id);
        return ids;
    }
};

void applyChange(Change change, const QString& path)
{
    QFile file(path);
    switch (change) {
    case Change::Append:
        if (file.open(QIODevice::Append))
            file.write("more");
        break;
    case Change::Truncate:
        // Cuts the file to one block, the bytes already hashed, when it had four.
        file.resize(BLOCK);
        break;
    case Change::OverwriteInPlace:
        // Writes 16 bytes at the start, which are already hashed, and leaves the size unchanged.
        if (file.open(QIODevice::ReadWrite))
            file.write(QByteArray(16, 'x'));
        break;
    case Change::ReplaceByRename: {
        const QString replacement = path + QStringLiteral(".new");
        QFile other(replacement);
        if (other.open(QIODevice::WriteOnly))
            other.write(QByteArray(file.size(), 'y'));
        other.close();
        // Renamed onto the path, which then names a different file.
        std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData());
        break;
    }
    case Change::Remove:
        file.remove();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)

class FileHasherTest : public QObject {
    Q_OBJECT
private slots:
    void digestOfContents_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("sha256");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // BLOCK + 1 ends one byte into a second block, and 5 * BLOCK + 1234 ends partway through
        // the sixth. Their digests come from oneShotSha256, not from the hasher's own reading.
        for (const qint64 size : {BLOCK, BLOCK + 1, 5 * BLOCK + 1234}) {
            const QByteArray contents = patterned(size, quint32(size));
            QTest::addRow("%lld bytes", size) << contents << oneShotSha256(contents);
        }
    }

    void digestOfContents()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, sha256);
        HasherRig rig;
        rig.hash(QStringLiteral("file"), contents);
        QVERIFY(rig.waitForResults(1));
        const FileHash result = rig.results().first();
        QCOMPARE(result.id, QStringLiteral("file"));
        QVERIFY2(result.succeeded(), qPrintable(result.failure));
        QCOMPARE(result.size, qint64(contents.size()));
        QCOMPARE(result.sha256, sha256);
        // Once its result is out, the file is no longer being hashed.
        QVERIFY(!rig.hasher->isHashing(QStringLiteral("file")));
    }

    void resultsComeInTheOrderFilesWereHandedIn()
    {
        HasherRig rig;
        const QList<std::pair<QString, qint64>> files = {
            {QStringLiteral("big"), 64 * BLOCK}, {QStringLiteral("small"), 3}, {QStringLiteral("empty"), 0},
            {QStringLiteral("middle"), 5 * BLOCK + 7}, {QStringLiteral("last"), 10}};
        QStringList handedIn;
        QHash<QString, QString> expected;
        for (const auto& [name, size] : files) {
            const QByteArray contents = patterned(size, quint32(handedIn.size() + 1));
            rig.hash(name, contents);
            handedIn << name;
            expected[name] = oneShotSha256(contents);
        }
        QVERIFY(rig.waitForResults(int(files.size())));
        QCOMPARE(rig.resultIds(), handedIn);
        for (const FileHash& result : rig.results())
            QCOMPARE(result.sha256, expected.value(result.id));
    }

    void progressIsReportedOnTheClockAtMostThirtyTimesASecond()
    {
        HasherRig rig;
        QSignalSpy progress(rig.hasher.get(), &FileHasher::progressed);
        const QString id = QStringLiteral("file");
        // Two holds: the worker stops after 2 blocks and again after 3, so the byte count each
        // report reads is fixed.
        rig.script.holdAt(id, 2 * BLOCK);
        rig.script.holdAt(id, 3 * BLOCK);
        rig.hash(id, patterned(5 * BLOCK, 5));

        QVERIFY(rig.script.waitUntilHeld());
        // 0.04 s passes 1/30 s, about 0.033, so one report arrives, with 2 of 5 blocks.
        rig.clock.advance(0.04); // a report falls due at 1/30 s
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0), (QList<QVariant>{id, 2 * BLOCK, 5 * BLOCK}));
        rig.clock.advance(0.04); // and again at 2/30 s, with nothing new to say
        QCOMPARE(progress.count(), 1);

        rig.script.resume();
        QVERIFY(rig.script.waitUntilHeld());
        // The clock now stands at 0.095 s, short of 3/30 s = 0.1; another 0.01 brings it to 0.105
        // and the report of 3 blocks.
        rig.clock.advance(0.015); // new bytes, but the next report is due only at 3/30 s
        QCOMPARE(progress.count(), 1);
        rig.clock.advance(0.01);
        QCOMPARE(progress.count(), 2);
        QCOMPARE(progress.at(1), (QList<QVariant>{id, 3 * BLOCK, 5 * BLOCK}));

        rig.script.resume();
        QVERIFY(rig.waitForResults(1));
        // After the result no more reports come, however far the clock moves.
        rig.clock.advance(0.1);
        QCOMPARE(progress.count(), 2);
        QCOMPARE(rig.clock.scheduledSteps(), 0); // nothing left to report, so no reports are due
    }

    void cancelling_data()
    {
        QTest::addColumn<QString>("cancelled");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<int>("firstBlocks");
        QTest::addColumn<int>("secondBlocks");
        // Cancelled while held after its first block, "first" reads no more and stays at 1 block;
        // "second" is read in full, 2 blocks.
        QTest::newRow("the file being read") << QStringLiteral("first")
                                             << QStringList{QStringLiteral("second"), QStringLiteral("third")} << 1 << 2;
        // Cancelled while waiting, "second" is never read, 0 blocks, and "first" runs on through
        // all 4.
        QTest::newRow("a file waiting its turn") << QStringLiteral("second")
                                                 << QStringList{QStringLiteral("first"), QStringLiteral("third")} << 4 << 0;
    }

    void cancelling()
    {
        QFETCH(QString, cancelled);
        QFETCH(QStringList, delivered);
        QFETCH(int, firstBlocks);
        QFETCH(int, secondBlocks);
        HasherRig rig;
        QVERIFY(rig.handInThreeHoldingTheFirst());
        QVERIFY(rig.hasher->cancel(cancelled));
        // Cancelling takes the file out at once, even while the worker is held inside its block; a
        // second cancel finds nothing and returns false.
        QVERIFY(!rig.hasher->isHashing(cancelled));
        QVERIFY(!rig.hasher->cancel(cancelled));
        rig.script.resume();

        QVERIFY(rig.waitForResults(2));
        QCOMPARE(rig.resultIds(), delivered);
        QCOMPARE(rig.script.blocksOf(QStringLiteral("first")), firstBlocks);
        QCOMPARE(rig.script.blocksOf(QStringLiteral("second")), secondBlocks);
    }

    void cancelAllStopsTheReadingDropsTheRestAndTakesNewFiles()
    {
        HasherRig rig;
        QVERIFY(rig.handInThreeHoldingTheFirst());
        // All three go: "first" stops at its one block, and the two waiting files are never read.
        rig.hasher->cancelAll();
        for (const char* id : {"first", "second", "third"})
            QVERIFY(!rig.hasher->isHashing(QString::fromLatin1(id)));
        rig.script.resume();
        // Handed in after cancelAll and after the worker is released, and still hashed.
        rig.hash(QStringLiteral("fourth"), "abc");

        QVERIFY(rig.waitForResults(1));
        QCOMPARE(rig.resultIds(), QStringList{QStringLiteral("fourth")});
        QCOMPARE(rig.script.blocksOf(QStringLiteral("first")), 1);
        QCOMPARE(rig.script.blocksOf(QStringLiteral("second")), 0);
        QCOMPARE(rig.script.blocksOf(QStringLiteral("third")), 0);
    }

    void aResultOnItsWayIsDroppedWhenItsFileIsCancelled()
    {
        HasherRig rig;
        // Once the worker reads "second", the result of "first" waits in the main thread's queue.
        rig.script.holdAt(QStringLiteral("second"), BLOCK);
        // 3 bytes, finished in one block, so its result is sent before the worker reaches
        // "second".
        rig.hash(QStringLiteral("first"), "abc");
        rig.hash(QStringLiteral("second"), patterned(2 * BLOCK, 2));

        QVERIFY(rig.script.waitUntilHeld());
        QCOMPARE(rig.script.blocksOf(QStringLiteral("first")), 1);
        // The result of "first" is already on its way, yet cancelling still finds the file and
        // returns true.
        QVERIFY(rig.hasher->cancel(QStringLiteral("first")));
        rig.script.resume();

        QVERIFY(rig.waitForResults(1));
        // Handles the queued events, so a delivery for "first" would show up before the ids are
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(rig.resultIds(), QStringList{QStringLiteral("second")});
    }

    void changesWhileReadingFail_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("failure");
        const QString changed = QStringLiteral("file changed while it was read");
        QTest::newRow("grown") << Change::Append << changed;
        QTest::newRow("shortened") << Change::Truncate << changed;
        QTest::newRow("overwritten, same size") << Change::OverwriteInPlace << changed;
        QTest::newRow("replaced by another file") << Change::ReplaceByRename << changed;
        QTest::newRow("removed") << Change::Remove << QStringLiteral("file is gone");
    }

    void changesWhileReadingFail()
    {
        QFETCH(Change, change);
        QFETCH(QString, failure);
        HasherRig rig;
        const QString path = rig.write(QStringLiteral("file"), patterned(4 * BLOCK, 4));
        // An old modification time, so that a write in the same clock tick as the file's creation
        // still shows as a change.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        // The change happens on the worker thread right after the first of four blocks, with three
        // still to read.
        rig.script.at(QStringLiteral("file"), BLOCK, [change, path] { applyChange(change, path); });
        rig.hasher->hash(QStringLiteral("file"), path);

        QVERIFY(rig.waitForResults(1));
        const FileHash result = rig.results().first();
        // Removing the file gives its own reason; every other change gives the same shared one.
        QCOMPARE(result.failure, failure);
        QVERIFY(!result.succeeded());
        QVERIFY(result.sha256.isEmpty());
    }

    void unreadableFilesFail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("makeFolder");
        QTest::addColumn<QString>("failure");
        QTest::newRow("gone before its turn") << QStringLiteral("missing") << false << QStringLiteral("file is gone");
        QTest::newRow("a folder") << QStringLiteral("folder") << true << QStringLiteral("cannot read: ");
    }

    void unreadableFilesFail()
    {
        QFETCH(QString, name);
        QFETCH(bool, makeFolder);
        QFETCH(QString, failure);
        HasherRig rig;
        if (makeFolder)
            QVERIFY(QDir(rig.dir.path()).mkdir(name));
        rig.hasher->hash(name, rig.dir.filePath(name));
        // A file handed in after the failing one must still be hashed, so one failure does not
        // stop the queue.
        rig.hash(QStringLiteral("after"), "abc");

        QVERIFY(rig.waitForResults(2));
        const FileHash result = rig.results().first();
        QCOMPARE(result.id, name);
        // A reason is the fixed text, or the fixed start followed by the system's reason.
        if (failure.endsWith(QLatin1String(": ")))
            QVERIFY2(result.failure.startsWith(failure) && result.failure.size() > failure.size(), qPrintable(result.failure));
        else
            QCOMPARE(result.failure, failure);
        QVERIFY(rig.results().at(1).succeeded());
    }

    void destroyingWhileFilesAreHashingStopsTheWorkerAndDeliversNothing()
    {
        HasherRig rig;
        int delivered = 0;
        QObject receiver;
        // Both signals go to a receiver that stays alive, so any delivery after the hasher is gone
        // would be counted.
        connect(rig.hasher.get(), &FileHasher::hashed, &receiver, [&delivered] { ++delivered; });
        connect(rig.hasher.get(), &FileHasher::progressed, &receiver, [&delivered] { ++delivered; });
        QVERIFY(rig.handInThreeHoldingTheFirst());
        // Resumed just before the reset, so the worker is running when the hasher is destroyed.
        rig.script.resume();
        rig.hasher.reset();
        // Read after the reset: a worker still running would make the count grow later.
        const int blocksAtDestruction = rig.script.blocks();

        // A whole second on the clock would make any scheduled progress report fall due.
        rig.clock.advance(1.0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
        QCOMPARE(rig.script.blocks(), blocksAtDestruction); // the worker was joined, not left running
    }
};

QTEST_GUILESS_MAIN(FileHasherTest)
#include "test_file_hasher.moc"
