// The upload queue on its own: dropped files hashed off the main thread and joining in drop order,
// what a drop that cannot be hashed shows, the overall progress, what may leave it while an upload
// runs or while it is hashed, and the handle of the running upload.
#include "LinkFixture.h"

#include "link/UploadQueue.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zd;
using Status = TransferStatus;

namespace {

constexpr qint64 BLOCK = 65536;

QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct QueueFixture {
    QTemporaryDir dir;
    VirtualClock clock;
    UploadQueue queue{clock};

    // Drops `urls` and waits for the worker until they have all joined the queue.
    bool enqueueHashed(const QList<QUrl>& urls)
    {
        queue.enqueue(urls);
        return waitUntilHashed(queue);
    }
    QStringList hashingNames() const
    {
        QStringList names;
        for (const HashingFile& f : queue.hashingFiles())
            names << f.name;
        return names;
    }
    QStringList queuedNames() const
    {
        QStringList names;
        for (const QueuedFile& f : queue.files())
            names << f.name;
        return names;
    }

    QUrl file(const QString& name, qsizetype size)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'q'));
        return QUrl::fromLocalFile(out.fileName());
    }
    void set(int index, qint64 sentBytes, Status status)
    {
        queue.update(queue.files().at(index).id, [&](QueuedFile& f) {
            f.sentBytes = sentBytes;
            f.status = status;
        });
    }
    QList<Status::Kind> kinds() const
    {
        QList<Status::Kind> out;
        for (const QueuedFile& f : queue.files())
            out << f.status.kind();
        return out;
    }
};

} // namespace

class UploadQueueTest : public QObject {
    Q_OBJECT
private slots:
    // A drop returns before any file is read: the files show as being hashed at once, in one
    // change, and join the queue with their digests in drop order, a small file after a big one.
    void aDropIsHashedOffTheCallerAndJoinsInOrder()
    {
        QueueFixture q;
        QSignalSpy queueChanged(&q.queue, &UploadQueue::queueChanged);
        QSignalSpy hashingChanged(&q.queue, &UploadQueue::hashingFilesChanged);
        q.queue.enqueue({q.file(QStringLiteral("big"), 3 * BLOCK + 5), QUrl(QStringLiteral("https://example.invalid/a")),
                         q.file(QStringLiteral("small"), 3), q.file(QStringLiteral("empty"), 0)});
        QCOMPARE(hashingChanged.size(), 1);
        QCOMPARE(queueChanged.size(), 0);
        QVERIFY(q.queue.files().isEmpty());
        QCOMPARE(q.hashingNames(), (QStringList{"big", "small", "empty"}));
        QCOMPARE(q.queue.hashingFiles()[0].size, 3 * BLOCK + 5);
        QCOMPARE(q.queue.hashingFiles()[0].hashedBytes, 0);
        const QStringList dropped = q.queue.hashingIds();

        // Each file is in exactly one of the two lists whenever either says it changed.
        QObject::connect(&q.queue, &UploadQueue::queueChanged, [&q] {
            QCOMPARE(q.queue.files().size() + q.queue.hashingFiles().size(), 3);
        });
        QVERIFY(waitUntilHashed(q.queue));
        QCOMPARE(q.queuedNames(), (QStringList{"big", "small", "empty"}));
        QCOMPARE(q.queue.ids(), dropped);
        QCOMPARE(q.queue.files()[0].sha256, sha256Of(QByteArray(3 * BLOCK + 5, 'q')));
        QCOMPARE(q.queue.files()[1].sha256, sha256Of("qqq"));
        QCOMPARE(q.queue.files()[2].sha256, sha256Of({}));
        QCOMPARE(q.queue.files()[1].size, 3);
        QCOMPARE(q.kinds(), (QList<Status::Kind>{Status::Kind::Pending, Status::Kind::Pending, Status::Kind::Pending}));
        QCOMPARE(q.queue.unfinishedCount(), 3);
    }

    // The share hashed so far is published on the clock's steps while the file is read.
    void hashingProgressIsPublished()
    {
        QueueFixture q;
        HashHold hold(q.queue.hasher());
        q.queue.enqueue({q.file(QStringLiteral("big"), 3 * BLOCK)});
        QVERIFY(hold.waitUntilHeld());
        QSignalSpy hashingChanged(&q.queue, &UploadQueue::hashingFilesChanged);
        q.clock.advance(0.1);
        QCOMPARE(hashingChanged.size(), 1);
        QCOMPARE(q.queue.hashingFiles()[0].hashedBytes, BLOCK);
        hold.release();
        QVERIFY(waitUntilHashed(q.queue));
        QCOMPARE(q.queue.files()[0].sha256, sha256Of(QByteArray(3 * BLOCK, 'q')));
    }

    void removingAFileBeingHashedStopsIt_data()
    {
        QTest::addColumn<bool>("clearAll"); // clear, or remove the file being read
        QTest::addColumn<QStringList>("left");
        QTest::newRow("remove") << false << QStringList{"small", "marker"};
        QTest::newRow("clear") << true << QStringList{"marker"};
    }
    void removingAFileBeingHashedStopsIt()
    {
        QFETCH(bool, clearAll);
        QueueFixture q;
        HashHold hold(q.queue.hasher());
        q.queue.enqueue({q.file(QStringLiteral("big"), 4 * BLOCK), q.file(QStringLiteral("small"), 1)});
        QVERIFY(hold.waitUntilHeld());
        const QString big = q.queue.hashingIds().first();
        if (clearAll)
            q.queue.clear();
        else
            QVERIFY(q.queue.remove(big));
        QCOMPARE(q.hashingNames(), clearAll ? QStringList{} : QStringList{"small"});
        hold.release();
        // A file dropped afterwards joins after whatever the cancelled ones could still bring.
        q.queue.enqueue({q.file(QStringLiteral("marker"), 1)});
        QVERIFY(waitUntilHashed(q.queue));
        QTEST(q.queuedNames(), "left");
        QVERIFY(!q.queue.file(big));
        QCOMPARE(hold.mostHashedOfHeld(), BLOCK); // the worker left the big file after the block it was in
        QVERIFY(!q.queue.remove(big));
    }

    void aFileThatCannotBeHashedFailsWithTheReason_data()
    {
        QTest::addColumn<bool>("vanish"); // removed, or written to, while it is read
        QTest::addColumn<QString>("reason");
        QTest::newRow("changed") << false << "Hash: file changed while it was read";
        QTest::newRow("vanished") << true << "Hash: file is gone";
    }
    void aFileThatCannotBeHashedFailsWithTheReason()
    {
        QFETCH(bool, vanish);
        QueueFixture q;
        HashHold hold(q.queue.hasher());
        const QUrl url = q.file(QStringLiteral("moving"), 2 * BLOCK);
        q.queue.enqueue({url, q.file(QStringLiteral("steady"), 2)});
        QVERIFY(hold.waitUntilHeld());
        QFile file(url.toLocalFile());
        if (vanish) {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
            file.close();
        }
        hold.release();
        QVERIFY(waitUntilHashed(q.queue));
        QCOMPARE(q.queuedNames(), (QStringList{"moving", "steady"}));
        const QueuedFile& failed = q.queue.files()[0];
        QTEST(failed.status.message(), "reason");
        QVERIFY(failed.status.is(Status::Kind::Failed));
        QVERIFY(failed.sha256.isEmpty());
        QCOMPARE(failed.size, 2 * BLOCK); // as dropped
        QCOMPARE(q.queue.files()[1].status, Status::pending());
        QCOMPARE(q.queue.unfinishedCount(), 1);
    }

    void overallProgressCountsFinishedAndFailedFiles()
    {
        QueueFixture q;
        QVERIFY(q.enqueueHashed({q.file(QStringLiteral("a"), 100), q.file(QStringLiteral("b"), 300), q.file(QStringLiteral("c"), 600)}));
        q.set(0, 100, Status::done());
        q.set(1, 150, Status::failed(QStringLiteral("END: ACK timeout")));
        q.set(2, 900, Status::sending()); // a file that grew: never counted past its queued size
        q.queue.recomputeOverallProgress();
        QCOMPARE(q.queue.overallProgress(), (100 + 150 + 600) / 1000.0);
    }

    void filesInFlightStay_data()
    {
        QTest::addColumn<bool>("clearAll"); // clear, or remove each file one by one
        QTest::newRow("clear") << true;
        QTest::newRow("remove one by one") << false;
    }
    void filesInFlightStay()
    {
        QFETCH(bool, clearAll);
        QueueFixture q;
        QVERIFY(q.enqueueHashed({q.file(QStringLiteral("pending"), 1), q.file(QStringLiteral("sending"), 1), q.file(QStringLiteral("finalizing"), 1),
                         q.file(QStringLiteral("done"), 1), q.file(QStringLiteral("failed"), 1)}));
        q.set(1, 0, Status::sending());
        q.set(2, 1, Status::finalizing());
        q.set(3, 1, Status::done());
        q.set(4, 0, Status::failed(QStringLiteral("Cancelled")));
        if (clearAll) {
            q.queue.clear();
        } else {
            const QList<bool> removable{true, false, false, true, true};
            const QStringList ids = q.queue.ids();
            for (int i = 0; i < ids.size(); ++i)
                QCOMPARE(q.queue.remove(ids[i]), removable[i]);
            QVERIFY(!q.queue.remove(QStringLiteral("no such file")));
        }
        QCOMPARE(q.kinds(), (QList<Status::Kind>{Status::Kind::Sending, Status::Kind::Finalizing}));
        QCOMPARE(q.queue.overallProgress(), 0.5);
    }

    void failingWhatIsLeftKeepsFinishedFiles()
    {
        QueueFixture q;
        QVERIFY(q.enqueueHashed({q.file(QStringLiteral("a"), 1), q.file(QStringLiteral("b"), 1), q.file(QStringLiteral("c"), 1),
                         q.file(QStringLiteral("d"), 1)}));
        q.set(0, 1, Status::done());
        q.set(1, 0, Status::failed(QStringLiteral("BEGIN: no")));
        q.set(2, 0, Status::sending());
        q.queue.failUnfinished(QStringLiteral("Connect timed out"));
        QCOMPARE(q.queue.files()[0].status, Status::done());
        QCOMPARE(q.queue.files()[1].status, Status::failed(QStringLiteral("BEGIN: no")));
        QCOMPARE(q.queue.files()[2].status, Status::failed(QStringLiteral("Connect timed out")));
        QCOMPARE(q.queue.files()[3].status, Status::failed(QStringLiteral("Connect timed out")));
        QCOMPARE(q.queue.unfinishedCount(), 0);
    }

    // A stopped upload that unwinds after a new one started must leave the new one's handle.
    void runningUploadHandle()
    {
        VirtualClock clock;
        UploadQueue queue(clock);
        QVERIFY(!queue.hasUpload() && !queue.isSending());
        const StopSource first = queue.startUpload();
        QVERIFY(queue.hasUpload() && queue.isSending());
        queue.stopUpload();
        QVERIFY(first.stopRequested());
        QVERIFY(!queue.hasUpload());
        QVERIFY(queue.isSending()); // until the stopped upload has unwound

        const StopSource second = queue.startUpload();
        queue.uploadEnded(first);
        QVERIFY(queue.hasUpload() && queue.isSending());
        QVERIFY(!second.stopRequested());
        queue.uploadEnded(second);
        QVERIFY(!queue.hasUpload() && !queue.isSending());
        queue.stopUpload(); // nothing running: nothing to stop
        QVERIFY(!second.stopRequested());
    }
};

QTEST_GUILESS_MAIN(UploadQueueTest)
#include "test_upload_queue.moc"
