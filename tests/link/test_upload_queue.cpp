// The upload queue on its own: what joins it, the overall progress, what may leave it while an
// upload runs, and the handle of the running upload.
#include "link/UploadQueue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zd;
using Status = TransferStatus;

namespace {

struct QueueFixture {
    QTemporaryDir dir;
    UploadQueue queue;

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
    // One drop is one change of the queue, however many files it holds.
    void aDropJoinsTheQueueAtOnce()
    {
        QueueFixture q;
        QSignalSpy changed(&q.queue, &UploadQueue::queueChanged);
        q.queue.enqueue({q.file(QStringLiteral("b"), 3), QUrl(QStringLiteral("https://example.invalid/a")), q.file(QStringLiteral("a"), 0)});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(q.queue.files().size(), 2);
        QCOMPARE(q.queue.files()[0].name, QStringLiteral("b"));
        QCOMPARE(q.queue.files()[1].name, QStringLiteral("a"));
        QCOMPARE(q.queue.unfinishedCount(), 2);
        QCOMPARE(q.queue.ids(), (QStringList{q.queue.files()[0].id, q.queue.files()[1].id}));
    }

    void overallProgressCountsFinishedAndFailedFiles()
    {
        QueueFixture q;
        q.queue.enqueue({q.file(QStringLiteral("a"), 100), q.file(QStringLiteral("b"), 300), q.file(QStringLiteral("c"), 600)});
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
        q.queue.enqueue({q.file(QStringLiteral("pending"), 1), q.file(QStringLiteral("sending"), 1), q.file(QStringLiteral("finalizing"), 1),
                         q.file(QStringLiteral("done"), 1), q.file(QStringLiteral("failed"), 1)});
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
        q.queue.enqueue({q.file(QStringLiteral("a"), 1), q.file(QStringLiteral("b"), 1), q.file(QStringLiteral("c"), 1),
                         q.file(QStringLiteral("d"), 1)});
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
        UploadQueue queue;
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
