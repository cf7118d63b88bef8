// Uploads: queueing with digests, the flow from tap to disconnection, every reason a file can
// fail with, stopping at each stage, and a queue that changes under a running upload.
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "link/GattIds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace zd;
using Status = TransferStatus;

namespace {

// Deterministic bytes: each one is seed plus seven times its index, wrapping within char, so
// contents differ by seed and by position and can be compared after transfer.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// A puck in range, files on disk, and helpers to queue and upload them.
struct UploadFixture : LinkFixture {
    QTemporaryDir dir;
    // Points at the puck added in the constructor, which the simulated world holds.
    sim::SimDevice* device = nullptr;

    UploadFixture()
    {
        // One puck at -50, added before start so that the first scan hears it.
        device = &world.addPuck(QStringLiteral("Zuve Puck A"), -50);
        start();
        clock.advance(1); // scanning, the puck listed and selected by default
    }
    sim::SimPuck& puck() { return *device->puck; }

    // Writes the contents to a file of that name in the temporary directory and returns its local
    // URL; the file closes when out goes out of scope.
    QUrl file(const QString& name, const QByteArray& contents)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(contents);
        return QUrl::fromLocalFile(out.fileName());
    }
    // Renders each entry's status as text, failed ones with their message, in queue order, so a
    // whole queue compares against one QStringList.
    QStringList statuses() const
    {
        QStringList out;
        for (const QueuedFile& f : bt->queue()) {
            switch (f.status.kind()) {
            case Status::Kind::Pending: out << QStringLiteral("pending"); break;
            case Status::Kind::Sending: out << QStringLiteral("sending"); break;
            case Status::Kind::Finalizing: out << QStringLiteral("finalizing"); break;
            case Status::Kind::Done: out << QStringLiteral("done"); break;
            case Status::Kind::Failed: out << QStringLiteral("failed: ") + f.status.message(); break;
            }
        }
        return out;
    }
    // Until the upload is over, including its pause and disconnection after the last file.
    bool finished()
    {
        // Polls in steps of 0.05 until no upload runs, giving up at the limit of 60. It then adds
        // one more second so the pause and the disconnection after the last file run, and returns
        // true only if the upload ended and is still not sending after that second.
        const bool ended = advanceUntil([this] { return !bt->isSending(); }, 60, 0.05);
        clock.advance(1);
        return ended && !bt->isSending();
    }
};

} // namespace

class LinkUploadTest : public QObject {
    Q_OBJECT
private slots:
    void queueingRecordsSizeAndDigest()
    {
        UploadFixture link;
        const QUrl abc = link.file(QStringLiteral("abc.txt"), "abc");
        const QUrl empty = link.file(QStringLiteral("empty.bin"), {});
        QVERIFY(QDir(link.dir.path()).mkdir(QStringLiteral("folder")));
        // Of these six URLs only three become entries: the web URL, the missing file and the
        // directory are dropped, while abc.txt, given twice, gets two entries.
        link.bt->enqueue({abc, QUrl(QStringLiteral("https://example.invalid/x.txt")), QUrl::fromLocalFile(link.dir.filePath("missing")),
                          QUrl::fromLocalFile(link.dir.filePath("folder")), empty, abc});
        // Hashing runs apart from enqueue; entries join the queue only once their digests are
        // done.
        QVERIFY(link.waitForDigests());
        const QList<QueuedFile>& queue = link.bt->queue();
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue[0].name, QStringLiteral("abc.txt"));
        QCOMPARE(queue[0].size, 3);
        // The lowercase hex SHA-256 of the file's three bytes.
        QCOMPARE(queue[0].sha256, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // queue[1] is empty.bin: a zero-byte file still gets an entry with size 0 and a digest.
        QCOMPARE(queue[1].sha256, QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(queue[1].size, 0);
        QVERIFY(queue[0].id != queue[2].id); // the same file twice: two entries
        // Ids are 36-character uppercase UUID text, one per entry even when the same file is
        // queued twice.
        QCOMPARE(queue[0].id.size(), 36);
        QCOMPARE(queue[0].id, queue[0].id.toUpper());
        QVERIFY(queue[0].status == Status::pending() && queue[0].sentBytes == 0);
        QCOMPARE(link.bt->overallProgress(), 0.0);
    }

    void overallProgressOfEmptyOrZeroSizedQueues()
    {
        UploadFixture link;
        // With an empty queue, recomputing gives 0 rather than dividing by a zero total.
        link.bt->recomputeOverallProgress();
        QCOMPARE(link.bt->overallProgress(), 0.0);
        link.bt->enqueue({link.file(QStringLiteral("a"), {}), link.file(QStringLiteral("b"), {})});
        QVERIFY(link.waitForDigests());
        // Two zero-byte files make a total size of 0, and progress still reads 0.
        QCOMPARE(link.bt->overallProgress(), 0.0);
    }

    void tapsThatStartNothing()
    {
        UploadFixture link;
        StdoutCapture out;
        // First no selection at all, then an id that is not in the scan list; each tap logs its
        // reason and starts nothing.
        link.bt->setSelectedID(std::nullopt);
        link.bt->uploadToSelected();
        link.bt->setSelectedID(QUuid("a1b2c3d4-0000-4000-8000-000000000000"));
        link.bt->uploadToSelected();
        QVERIFY(!link.bt->isSending());
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("[BT] Upload tapped"),
                                           QStringLiteral("[BT] No puck selected — pick a row first"),
                                           QStringLiteral("[BT] Upload tapped"),
                                           QStringLiteral("[BT] Selected puck A1B2C3D4 is no longer in scan list")}));
    }

    void uploadFromScanToDisconnection()
    {
        UploadFixture link;
        // 400 bytes split into chunks of 180, 180 and 40, and the empty file sends no chunk. 1000
        // bytes make five chunks of 180 and one of 100.
        const QByteArray first = pattern(400, 'a');
        const QByteArray third = pattern(1000, 'z');
        link.bt->enqueue({link.file(QStringLiteral("first.bin"), first), link.file(QStringLiteral("empty.bin"), {}),
                          link.file(QStringLiteral("third.bin"), third)});
        QVERIFY(link.waitForDigests());
        QList<qint64> firstSentBytes;
        // Records each new sentBytes value of the first entry as the queue changes, so the
        // progress steps of its chunks can be checked.
        QObject::connect(link.bt.get(), &BluetoothManager::queueChanged, [&] {
            const qint64 sent = link.bt->queue().value(0).sentBytes;
            if (firstSentBytes.isEmpty() || firstSentBytes.last() != sent)
                firstSentBytes << sent;
        });
        StdoutCapture out;
        link.bt->uploadToSelected();
        QVERIFY(link.bt->isSending());
        // A tap while the flow runs is logged and ignored.
        link.bt->uploadToSelected(); // a second tap while it runs
        QVERIFY(link.finished());
        // An extra second after finished so that the disconnection is fully reported.
        link.clock.advance(1);

        QCOMPARE(link.statuses(), (QStringList{"done", "done", "done"}));
        QCOMPARE(link.bt->overallProgress(), 1.0);
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));
        // The first file's progress rises one chunk at a time, ending at its full 400.
        QCOMPARE(firstSentBytes, (QList<qint64>{0, 180, 360, 400}));

        const QList<sim::ReceivedFile>& received = link.puck().receivedFiles();
        QCOMPARE(received.size(), 3);
        QCOMPARE(received[0].bytes, first);
        QCOMPARE(received[1].bytes, QByteArray());
        QCOMPARE(received[2].bytes, third);
        // The puck accepted all three files, the empty one included.
        QVERIFY(received[0].accepted && received[1].accepted && received[2].accepted);
        QCOMPARE(received[0].name, QStringLiteral("first.bin"));

        QList<qsizetype> chunkSizes;
        // Only writes to the data characteristic are chunks; the control messages go to the other
        // characteristic.
        for (const auto& write : link.central->writes())
            if (write.characteristic == ZUVE_DATA_UUID)
                chunkSizes << write.value.size();
        QCOMPARE(chunkSizes, (QList<qsizetype>{180, 180, 40, 180, 180, 180, 180, 180, 100}));

        const QString shortId = uuidText(link.device->id).left(8);
        const QStringList lines = out.lines();
        QCOMPARE(lines.mid(0, 8),
                 (QStringList{QStringLiteral("[BT] Upload tapped"),
                              QStringLiteral("[BT] Starting upload flow → Zuve Puck A (%1)").arg(shortId),
                              QStringLiteral("[BT] Upload tapped"),
                              QStringLiteral("[BT] Upload already in progress — ignoring tap"),
                              QStringLiteral("[BT] Calling central.connect on Zuve Puck A"),
                              QStringLiteral("[BT] Connected, discovering services"),
                              QStringLiteral("[BT] Characteristics ready (ctrl=true data=true)"),
                              QStringLiteral("[BT] Link ready (connected + characteristics)")}));
        QCOMPARE(lines.value(8), QStringLiteral("[BT] Beginning send loop (3 files)"));
        // Each of the three files gets a BEGIN and an END, and all six are acknowledged.
        QCOMPARE(lines.filter(QStringLiteral("CTRL ack ok ok=true")).size(), 6);
        // The flow ends by letting the link go, and the end of the link is reported.
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{QStringLiteral("[BT] Disconnecting after upload"), QStringLiteral("[BT] Disconnected")}));
    }

    void everyWayAFileFails_data()
    {
        // Each fault string picks a fault below. The statuses are for one.bin (500 bytes, three
        // chunks) and two.bin (300 bytes, two chunks). A fault set on the puck persists, so
        // rejections and corruption fail both files, while one dropped ack or a deleted first file
        // fails only the first.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("BEGIN rejected")
            << "reject begin" << QStringList{"failed: BEGIN: storage full", "failed: BEGIN: storage full"};
        QTest::newRow("BEGIN unanswered") << "drop begin ack" << QStringList{"failed: BEGIN: ACK timeout", "done"};
        QTest::newRow("END rejected") << "reject end" << QStringList{"failed: END: checksum store busy", "failed: END: checksum store busy"};
        QTest::newRow("END unanswered") << "drop end ack" << QStringList{"failed: END: ACK timeout", "done"};
        QTest::newRow("digest mismatch") << "corrupt" << QStringList{"failed: END: sha256 mismatch", "failed: END: sha256 mismatch"};
        QTest::newRow("write error") << "write error" << QStringList{"done", "failed: Stream: Write not permitted"};
        // The first file fails mid-stream, and the second then finds no link to use.
        QTest::newRow("link drops while streaming") << "drop link" << QStringList{"failed: Stream: Disconnected", "failed: No connection"};
        QTest::newRow("file gone before its turn") << "delete" << QStringList{"failed: Stream: No such file or directory", "done"};
    }
    void everyWayAFileFails()
    {
        QFETCH(QString, fault);
        UploadFixture link;
        sim::PuckFaults& faults = link.puck().faults;
        const QUrl firstUrl = link.file(QStringLiteral("one.bin"), pattern(500, 'o'));
        link.bt->enqueue({firstUrl, link.file(QStringLiteral("two.bin"), pattern(300, 't'))});
        QVERIFY(link.waitForDigests());
        if (fault == QLatin1String("reject begin"))
            faults.rejectBegin = QStringLiteral("storage full");
        else if (fault == QLatin1String("reject end"))
            faults.rejectEnd = QStringLiteral("checksum store busy");
        else if (fault == QLatin1String("drop begin ack"))
            faults.acksToDrop = 1;
        else if (fault == QLatin1String("corrupt"))
            faults.corruptData = true;
        else if (fault == QLatin1String("write error")) {
            faults.writeError = QStringLiteral("Write not permitted");
            faults.writeErrorAfterChunks = 4; // the first file's three chunks and one more
        } else if (fault == QLatin1String("drop link"))
            faults.dropLinkAfterChunks = 2;
        else if (fault == QLatin1String("delete"))
            QVERIFY(QFile::remove(firstUrl.toLocalFile()));

        if (fault == QLatin1String("drop end ack")) {
            // Let "BEGIN" through, then lose the answer to "END".
            QObject::connect(link.bt.get(), &BluetoothManager::queueChanged, [&] {
                if (link.bt->queue().value(0).status.is(Status::Kind::Finalizing))
                    faults.acksToDrop = 1;
            });
        }
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        // QTEST compares against the row's statuses column.
        QTEST(link.statuses(), "statuses");
        // Whatever the failure, the flow has ended.
        QVERIFY(!link.bt->isSending());
    }

    void connectionThatNeverBecomesReadyTimesOut()
    {
        UploadFixture link;
        // The puck never completes the connection, so the flow stays in Connecting.
        link.puck().faults.ignoreConnection = true;
        link.bt->enqueue({link.file(QStringLiteral("a"), "a"), link.file(QStringLiteral("b"), "b")});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        // Just under the 12 s connect time-out, the link is still connecting and both files are
        // untouched.
        link.clock.advance(11.9);
        QVERIFY(link.bt->state().is(LinkState::Kind::Connecting));
        QCOMPARE(link.statuses(), (QStringList{"pending", "pending"}));
        // Another 0.2 crosses 12 s: both files fail with the time-out, and the link returns to
        // idle.
        link.clock.advance(0.2);
        QCOMPARE(link.statuses(), (QStringList{"failed: Connect timed out", "failed: Connect timed out"}));
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));
        const QStringList lines = out.lines();
        // While waiting, the flow logs the link's summary; seven such lines come within the 12 s.
        QCOMPARE(lines.filter(QStringLiteral("Waiting for connect… state=Connecting to Zuve Puck A…")).size(), 7);
        QVERIFY(lines.contains(QStringLiteral("[BT] Connect timed out after 12s — peripheral never reached characteristic discovery")));
        // A link that never became ready never starts the send loop.
        QVERIFY(!lines.contains(QStringLiteral("[BT] Beginning send loop (2 files)")));
        QVERIFY(link.finished());
    }

    // A puck that refuses the connection ends the wait at once: the files fail with the failed
    // connect, not 12 s later as a timeout, and the link's problem names the puck.
    void refusedConnectionFailsTheFilesAtOnce()
    {
        UploadFixture link;
        // A refusal that carries a reason, which the log repeats.
        link.puck().faults.refuseConnection = QStringLiteral("Not now");
        link.bt->enqueue({link.file(QStringLiteral("a"), "a"), link.file(QStringLiteral("b"), "b")});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        // Half a second is far below the 12 s time-out, so the failure comes from the refusal
        // itself.
        link.clock.advance(0.5);
        QCOMPARE(link.statuses(), (QStringList{"failed: Connect failed", "failed: Connect failed"}));
        QVERIFY(!link.bt->isSending());
        // linkProblem names the puck rather than repeating the puck's reason.
        QCOMPARE(link.bt->linkProblem(), std::optional<QString>(QStringLiteral("Couldn't connect to Zuve Puck A.")));
        const QStringList lines = out.lines();
        QVERIFY(lines.contains(QStringLiteral("[BT] Connect failed: Not now")));
        QVERIFY(lines.filter(QStringLiteral("Waiting for connect")).isEmpty());
        QVERIFY(lines.filter(QStringLiteral("Connect timed out")).isEmpty());
        QVERIFY(link.finished());

        // The puck takes connections again: a file sent now goes through.
        link.puck().faults.refuseConnection.reset();
        // The two failed entries stay in the queue, so only the last entry, this new file, is
        // checked.
        link.bt->enqueue({link.file(QStringLiteral("c"), "c")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses().last(), QStringLiteral("done"));
    }

    // While the adapter is off no puck is listed, so a tap starts nothing and leaves the file
    // waiting rather than failing it; once the adapter is back the puck is heard and chosen
    // again, and the next tap sends the file.
    void uploadTappedWhileTheAdapterIsOffLeavesLaterUploadsWorking()
    {
        UploadFixture link;
        // Powering off empties the list, so the selected puck is no longer listed.
        link.world.setAdapterState(AdapterState::PoweredOff);
        link.clock.advance(1);
        link.bt->enqueue({link.file(QStringLiteral("a"), "a")});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        // The tap is logged as a selection missing from the scan list, and the file stays pending
        // rather than failing.
        link.bt->uploadToSelected();
        link.clock.advance(0.5);
        QVERIFY(!link.bt->isSending());
        QCOMPARE(out.lines().filter(QStringLiteral("is no longer in scan list")).size(), 1);
        QCOMPARE(link.statuses(), QStringList{"pending"});

        link.world.setAdapterState(AdapterState::PoweredOn);
        // Waits until the scan hears the puck again and selects it by default.
        QVERIFY(link.advanceUntil([&] { return link.bt->selectedDevice().has_value(); }, 10, 0.1));
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), QStringList{"done"});
        QCOMPARE(link.puck().receivedFiles().size(), 1);
        QVERIFY(link.puck().receivedFiles()[0].accepted);
    }

    void connectedWithoutCharacteristicsFailsEveryFile()
    {
        UploadFixture link;
        // The puck offers no data characteristic, only the control one.
        link.puck().faults.missingCharacteristics = {ZUVE_DATA_UUID};
        // Connecting before the upload means the flow finds a link that is already up.
        link.bt->connectSelected();
        link.clock.advance(1);
        QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
        link.bt->enqueue({link.file(QStringLiteral("a"), "a"), link.file(QStringLiteral("b"), "b")});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        // The send loop runs but finds no usable link for either file.
        QCOMPARE(link.statuses(), (QStringList{"failed: No connection", "failed: No connection"}));
        QVERIFY(!out.lines().contains(QStringLiteral("[BT] Calling central.connect on Zuve Puck A"))); // used as it is
        QVERIFY(out.lines().contains(QStringLiteral("[BT] Beginning send loop (2 files)")));
    }

    void stoppingAtEachStage_data()
    {
        // The stage at which the stop comes; the statuses of the 2000-byte file and the one-byte
        // file; and whether the flow had a link to let go.
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("disconnectsAfter");
        // Stopped before the link is up, nothing has begun: both files stay pending and nothing is
        // disconnected.
        QTest::newRow("while connecting") << "connecting" << QStringList{"pending", "pending"} << false;
        // Once a file has begun, the stop fails it with the stage it was in, and the file after it
        // stays pending.
        QTest::newRow("while BEGIN waits") << "begin" << QStringList{"failed: BEGIN: Cancelled", "pending"} << true;
        QTest::newRow("while streaming") << "streaming" << QStringList{"failed: Cancelled", "pending"} << true;
        QTest::newRow("while END waits") << "end" << QStringList{"failed: END: Cancelled", "pending"} << true;
    }
    void stoppingAtEachStage()
    {
        QFETCH(QString, stage);
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(2000, 'a')), link.file(QStringLiteral("b"), "b")});
        QVERIFY(link.waitForDigests());
        // One lost ack keeps BEGIN waiting until the stop comes.
        if (stage == QLatin1String("begin"))
            link.puck().faults.acksToDrop = 1;
        // In the streaming stage no chunk write is ever confirmed, so the stop finds the file
        // mid-stream.
        link.puck().faults.neverReportWrites = stage == QLatin1String("streaming");
        bool stopped = false;
        QObject::connect(link.bt.get(), &BluetoothManager::queueChanged, [&] {
            const QueuedFile& f = link.bt->queue().value(0);
            // Stops from inside the first queue change that shows the file sending; stopped keeps
            // this to one call.
            if (stage == QLatin1String("streaming") && f.status.is(Status::Kind::Sending) && !stopped) {
                stopped = true;
                link.bt->stopSending();
            }
            if (stage == QLatin1String("end") && f.status.is(Status::Kind::Finalizing))
                link.puck().faults.acksToDrop = 1; // "END" goes unanswered; the stop comes meanwhile
        });
        StdoutCapture out;
        link.bt->uploadToSelected();
        if (stage == QLatin1String("connecting")) {
            // One millisecond in, the flow is still connecting.
            link.clock.advance(0.001);
            QVERIFY(link.bt->state().is(LinkState::Kind::Connecting));
            stopped = true;
            link.bt->stopSending();
        } else if (stage != QLatin1String("streaming")) {
            // BEGIN is awaited while the file is Sending and END while it is Finalizing; the stop
            // comes a second into that wait.
            const auto waitedStatus = stage == QLatin1String("begin") ? Status::Kind::Sending : Status::Kind::Finalizing;
            QVERIFY(link.advanceUntil([&] { return link.bt->queue()[0].status.is(waitedStatus); }));
            link.clock.advance(1);
            stopped = true;
            link.bt->stopSending();
        }
        QVERIFY(link.finished());
        // Every stage must have issued its stop.
        QVERIFY(stopped);
        link.clock.advance(1);
        QTEST(link.statuses(), "statuses");
        QFETCH(bool, disconnectsAfter);
        // Only the stages where the link came up disconnect at the end.
        QCOMPARE(out.lines().contains(QStringLiteral("[BT] Disconnecting after upload")), disconnectsAfter);
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));

        // Nothing is left running: the files still pending go with the next upload.
        link.puck().faults = {};
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        // The last entry is the one-byte file, which every stage left pending.
        QCOMPARE(link.statuses().last(), QStringLiteral("done"));
    }

    void queueChangingUnderARunningUpload()
    {
        UploadFixture link;
        // 900 bytes make five chunks of 180, so waiting for 360 catches the first file mid-stream.
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(900, 'a')), link.file(QStringLiteral("b"), "b"),
                          link.file(QStringLiteral("c"), "c")});
        QVERIFY(link.waitForDigests());
        const QString sendingId = link.bt->queue()[0].id;
        const QString removedId = link.bt->queue()[1].id;
        link.bt->uploadToSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->queue()[0].sentBytes >= 360; }));
        // The file in flight cannot be removed, but a pending one can.
        QVERIFY(!link.bt->removeFromQueue(sendingId)); // being sent: stays
        QVERIFY(link.bt->removeFromQueue(removedId));
        link.bt->enqueue({link.file(QStringLiteral("late"), "late")}); // waits for the next upload
        QVERIFY(link.waitForDigests());
        QVERIFY(link.finished());
        // The queue holds a, c and late; b is gone.
        QCOMPARE(link.bt->queue().size(), 3);
        QCOMPARE(link.statuses(), (QStringList{"done", "done", "pending"}));
        QCOMPARE(link.puck().receivedFiles().size(), 2);
        // The puck received a and c, because b was removed before its turn.
        QCOMPARE(link.puck().receivedFiles()[1].bytes, QByteArray("c"));
    }

    void clearingKeepsOnlyTheFileInFlight()
    {
        UploadFixture link;
        link.puck().faults.rejectBegin = QStringLiteral("no"); // a failed file to clear
        link.bt->enqueue({link.file(QStringLiteral("failed"), "f")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        link.puck().faults = {};
        // The failed file is queue[0] and big is queue[1], so the wait below follows big's
        // progress.
        link.bt->enqueue({link.file(QStringLiteral("big"), pattern(2000, 'b')), link.file(QStringLiteral("pending"), "p")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->queue()[1].sentBytes > 0; }));
        // Clearing drops the failed entry and the pending one, and keeps only big, which is being
        // sent.
        link.bt->clearQueue();
        QCOMPARE(link.bt->queue().size(), 1);
        QCOMPARE(link.bt->queue()[0].name, QStringLiteral("big"));
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), QStringList{"done"});
        // Progress counts only the remaining entry, which is done.
        QCOMPARE(link.bt->overallProgress(), 1.0);
    }

    // The manager going away mid-upload (the application quitting) must end the flow cleanly: the
    // sanitizer build fails this test on any use of the dead manager or a coroutine left behind.
    void managerDestroyedInTheMiddleOfAnUpload_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("waiting for the link") << "connecting";
        QTest::newRow("streaming") << "streaming";
        QTest::newRow("chunk never reported") << "silent";
        QTest::newRow("pause before disconnecting") << "closing";
    }
    void managerDestroyedInTheMiddleOfAnUpload()
    {
        QFETCH(QString, stage);
        UploadFixture link;
        // Each stage sets the fault that holds the flow where the manager is destroyed: a
        // connection that never comes, or chunk writes that are never confirmed.
        link.puck().faults.ignoreConnection = stage == QLatin1String("connecting");
        link.puck().faults.neverReportWrites = stage == QLatin1String("silent");
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(2000, 'a'))});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        // closing waits for the send to end, which lands in the pause before disconnection;
        // streaming and silent wait for the file to start sending; connecting only runs for a
        // second.
        if (stage == QLatin1String("closing"))
            QVERIFY(link.advanceUntil([&] { return !link.bt->isSending(); }));
        else if (stage != QLatin1String("connecting"))
            QVERIFY(link.advanceUntil([&] { return link.bt->queue()[0].status.is(Status::Kind::Sending); }));
        else
            link.clock.advance(1);
        link.central = nullptr;
        link.bt.reset();
        link.clock.advance(15); // whatever was scheduled finds nothing to act on
        // Only in the closing stage had the whole file gone out and been accepted; if nothing was
        // received, value(0) gives a default record.
        QCOMPARE(link.puck().receivedFiles().value(0).accepted, stage == QLatin1String("closing"));
    }

    // A chunk's write report and the link's end reaching the link back to back: the upload must see
    // that its link is gone before it writes the next chunk to it, where nothing would answer.
    void writeReportAndLinkEndBackToBack()
    {
        UploadFixture link;
        // The link drops after the second chunk, right behind that chunk's write report.
        link.puck().faults.dropLinkAfterChunks = 2;
        link.puck().faults.dropRightBehindWriteReport = true;
        link.bt->enqueue({link.file(QStringLiteral("one.bin"), pattern(900, 'o')), link.file(QStringLiteral("two.bin"), "t")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), (QStringList{"failed: Stream: Disconnected", "failed: No connection"}));
        // Two chunks of 180 count as sent.
        QCOMPARE(link.bt->queue()[0].sentBytes, 360);
        qsizetype chunksWritten = 0;
        for (const auto& write : link.central->writes())
            chunksWritten += write.characteristic == ZUVE_DATA_UUID;
        // No third chunk was written to the link that had gone.
        QCOMPARE(chunksWritten, 2);

        // Nothing is left waiting: the next tap uploads.
        link.puck().faults = {};
        link.bt->enqueue({link.file(QStringLiteral("three.bin"), "3")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses().last(), QStringLiteral("done"));
    }

    void uploadWaitsForFilesDroppedBeforeTheTap_data()
    {
        // Whether the wait for digests ends with a stop or with the digests arriving.
        QTest::addColumn<bool>("stop");
        QTest::newRow("their digests come") << false;
        QTest::newRow("stopped while waiting") << true;
    }
    // Drop, then tap at once: the link comes up while the files are hashed, and the send loop
    // starts once they have joined the queue. A stop ends the wait; the files then stay pending.
    void uploadWaitsForFilesDroppedBeforeTheTap()
    {
        QFETCH(bool, stop);
        UploadFixture link;
        // Holds the hasher, so the dropped files cannot join the queue until release.
        HashHold hold(link.bt->uploads().hasher());
        const QByteArray first = pattern(300, 'a');
        link.bt->enqueue({link.file(QStringLiteral("a"), first), link.file(QStringLiteral("b"), "b")});
        // Waits until the hasher is actually held on these files.
        QVERIFY(hold.waitUntilHeld());
        StdoutCapture out;
        link.bt->uploadToSelected();
        // The flow connects first and then logs that it waits for the two files' digests.
        QVERIFY(link.advanceUntil([&] { return out.lines().contains(QStringLiteral("[BT] Waiting for digests (2 files)")); }));
        QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
        link.clock.advance(20); // longer than any time-out of the flow: the wait has none
        QVERIFY(link.bt->isSending());
        // The files are still outside the queue while their digests are held.
        QVERIFY(link.bt->queue().isEmpty());
        QVERIFY(link.puck().receivedFiles().isEmpty());
        QVERIFY(out.lines().filter(QStringLiteral("Beginning send loop")).isEmpty());

        if (stop) {
            link.bt->stopSending();
            QVERIFY(link.finished());
            hold.release();
            // Once released, the digests arrive and the files join as pending; the stopped upload
            // sent nothing.
            QVERIFY(link.waitForDigests());
            QCOMPARE(link.statuses(), (QStringList{"pending", "pending"}));
            QVERIFY(link.puck().receivedFiles().isEmpty());
            // The stop still let go of the link.
            QVERIFY(out.lines().contains(QStringLiteral("[BT] Disconnecting after upload")));
            return;
        }
        hold.release();
        QVERIFY(link.waitForDigests());
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), (QStringList{"done", "done"}));
        const QList<sim::ReceivedFile>& received = link.puck().receivedFiles();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[0].bytes, first);
        // The digest the puck computed matches the one announced in BEGIN.
        QCOMPARE(received[0].receivedSha256, received[0].announcedSha256);
        QVERIFY(received[0].accepted && received[1].accepted);
        QVERIFY(out.lines().contains(QStringLiteral("[BT] Beginning send loop (2 files)")));
    }

    void linkDropsWhileAControlMessageWaits_data()
    {
        // The status the first file shows while its control message waits, stored as int for the
        // data column; the failure names BEGIN or END to match.
        QTest::addColumn<int>("waitingStatus");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("BEGIN") << int(Status::Kind::Sending) << QStringList{"failed: BEGIN: Disconnected", "failed: No connection"};
        QTest::newRow("END") << int(Status::Kind::Finalizing) << QStringList{"failed: END: Disconnected", "failed: No connection"};
    }
    // The answer will not come over a link that is gone: the message fails at once, not after its
    // time-out, and the files after it find no connection.
    void linkDropsWhileAControlMessageWaits()
    {
        QFETCH(int, waitingStatus);
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(500, 'a')), link.file(QStringLiteral("b"), "b")});
        QVERIFY(link.waitForDigests());
        bool answerDropped = false;
        QObject::connect(link.bt.get(), &BluetoothManager::queueChanged, [&] {
            // Arms one lost answer the first time the first file enters the awaited status.
            if (!answerDropped && link.bt->queue().value(0).status.kind() == Status::Kind(waitingStatus)) {
                answerDropped = true;
                link.puck().faults.acksToDrop = 1;
            }
        });
        link.bt->uploadToSelected();
        QVERIFY(link.advanceUntil([&] { return answerDropped; }));
        // A second into the wait, well below the 4 s and 8 s acknowledgement time-outs.
        link.clock.advance(1);
        QCOMPARE(int(link.bt->queue()[0].status.kind()), waitingStatus);
        // Ends the link from the puck's side while the answer is still outstanding.
        link.world.dropLink(link.device->id, QStringLiteral("Connection timed out"));
        link.clock.advance(0.2); // the pause after a failed "END" included
        QTEST(link.statuses(), "statuses");
        link.clock.advance(0.5);
        // Half a second later the flow has ended and the link is idle.
        QVERIFY(!link.bt->isSending());
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));
    }

    void acknowledgementTimeOuts_data()
    {
        QTest::addColumn<int>("waitingStatus");
        // BEGIN waits 4 s for its answer and END waits 8 s.
        QTest::addColumn<double>("timeout");
        QTest::addColumn<QString>("failure");
        QTest::newRow("BEGIN waits 4 s") << int(Status::Kind::Sending) << 4.0 << "failed: BEGIN: ACK timeout";
        QTest::newRow("END waits 8 s") << int(Status::Kind::Finalizing) << 8.0 << "failed: END: ACK timeout";
    }
    void acknowledgementTimeOuts()
    {
        QFETCH(int, waitingStatus);
        QFETCH(double, timeout);
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(300, 'a'))});
        QVERIFY(link.waitForDigests());
        std::optional<QDateTime> writtenAt;
        QObject::connect(link.bt.get(), &BluetoothManager::queueChanged, [&] {
            if (!writtenAt && link.bt->queue().value(0).status.kind() == Status::Kind(waitingStatus)) {
                writtenAt = link.clock.now(); // the message goes out in this same step
                link.puck().faults.acksToDrop = 1;
            }
        });
        link.bt->uploadToSelected();
        QVERIFY(link.advanceUntil([&] { return writtenAt.has_value(); }));
        // Moves to 0.05 s before the time-out, measured from the write: for a BEGIN written 0.3 s
        // ago, the clock moves 3.65 s.
        link.clock.advance(timeout - link.clock.secondsSince(*writtenAt) - 0.05);
        QCOMPARE(int(link.bt->queue()[0].status.kind()), waitingStatus);
        // Another 0.1 crosses the time-out by 0.05 s, and the file fails with the ack timeout.
        link.clock.advance(0.1);
        QTEST(link.statuses().value(0), "failure");
    }

    // Done and failed files stay as they are: a later upload sends only what is still to be sent.
    void finishedFilesAreNotSentAgain()
    {
        UploadFixture link;
        // Over three uploads: a file refused at BEGIN, then one that is sent, then a new one.
        link.puck().faults.rejectBegin = QStringLiteral("no room");
        link.bt->enqueue({link.file(QStringLiteral("refused.bin"), "r")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        link.puck().faults = {};
        link.bt->enqueue({link.file(QStringLiteral("sent.bin"), "s")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        link.bt->enqueue({link.file(QStringLiteral("new.bin"), "n")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), (QStringList{"failed: BEGIN: no room", "done", "done"}));
        QStringList begun;
        // Each BEGIN control write is parsed as JSON and its file name collected, which shows each
        // file was begun exactly once.
        for (const QByteArray& write : link.puck().controlWrites()) {
            const QJsonObject message = QJsonDocument::fromJson(write).object();
            if (message.value(QLatin1String("cmd")) == QLatin1String("BEGIN"))
                begun << message.value(QLatin1String("name")).toString();
        }
        QCOMPARE(begun, (QStringList{"refused.bin", "sent.bin", "new.bin"}));
    }

    void connectTimeOutLeavesFinishedFilesAlone()
    {
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("sent.bin"), "s")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        link.puck().faults.ignoreConnection = true;
        link.bt->enqueue({link.file(QStringLiteral("late.bin"), "l")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        // 12.5 s passes the 12 s connect time-out, and only the pending file fails.
        link.clock.advance(12.5);
        QCOMPARE(link.statuses(), (QStringList{"done", "failed: Connect timed out"}));
        // The done file keeps its one sent byte.
        QCOMPARE(link.bt->queue()[0].sentBytes, 1);
        QVERIFY(link.finished());
    }

    // A tap while the link goes down after an upload: the link reads "disconnecting" at once, and
    // the new upload connects again once the old link has ended.
    void uploadAgainWhileDisconnectingAfterUpload()
    {
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("first.bin"), pattern(200, 'f'))});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        // Steps of 0.001 catch the moment the disconnection starts, before its end is reported.
        QVERIFY(link.advanceUntil([&] { return link.bt->lastEvent() == QLatin1String("Disconnecting after upload"); }, 60, 0.001));
        QVERIFY(!link.bt->isSending());
        QVERIFY(link.device->connected); // the end of the link is not reported yet
        QVERIFY(link.bt->state().is(LinkState::Kind::Disconnecting));

        link.bt->enqueue({link.file(QStringLiteral("second.bin"), pattern(200, 's'))});
        QVERIFY(link.waitForDigests());
        // The tap comes while the old link goes down, and the upload connects afresh once that
        // link has ended.
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), (QStringList{"done", "done"}));
        QCOMPARE(link.puck().receivedFiles().size(), 2);
        // One link-ready line for each upload.
        QCOMPARE(out.lines().filter(QStringLiteral("Link ready (connected + characteristics)")).size(), 2);
        QVERIFY(link.bt->state().is(LinkState::Kind::Idle));
    }

    // Picking the row of the puck that is connected, then uploading, connects to it again: the
    // stack answers at once that it is connected already.
    void uploadAfterPickingTheConnectedPucksRow()
    {
        UploadFixture link;
        // Connects to the default selection, the only puck.
        link.bt->connectSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(LinkState::Kind::Connected); }));
        // Picking the connected puck's row moves the state to Selected even though the link is
        // still up.
        link.bt->select(link.bt->devices().first());
        QVERIFY(link.bt->state().is(LinkState::Kind::Selected));
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(400, 'a'))});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), QStringList{"done"});
        // The flow calls connect again instead of taking the link as it is, and the link still
        // becomes ready.
        QVERIFY(out.lines().contains(QStringLiteral("[BT] Calling central.connect on Zuve Puck A")));
        QVERIFY(out.lines().contains(QStringLiteral("[BT] Link ready (connected + characteristics)")));
    }

    // Connected to one puck, the user picks another and uploads: the first is let go at once, its
    // end does not touch the new link, and the files go to the puck picked.
    void uploadToAnotherPuckLetsThePreviousOneGo()
    {
        UploadFixture link;
        // At -60 it is weaker than puck A, so A stays first and selected by default.
        sim::SimDevice& other = link.world.addPuck(QStringLiteral("Zuve Puck B"), -60);
        link.clock.advance(1);
        link.bt->connectSelected();
        QVERIFY(link.advanceUntil([&] { return link.bt->state().is(LinkState::Kind::Connected); }));
        const ZuveDevice b = *std::find_if(link.bt->devices().cbegin(), link.bt->devices().cend(),
                                           [&](const ZuveDevice& d) { return d.id == other.id; });
        link.bt->select(b);
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(700, 'a'))});
        QVERIFY(link.waitForDigests());
        StdoutCapture out;
        link.bt->uploadToSelected();
        // Within a second of the tap, puck A is let go.
        QVERIFY(link.advanceUntil([&] { return !link.device->connected; }, 1));
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), QStringList{"done"});
        QCOMPARE(other.puck->receivedFiles().size(), 1);
        QVERIFY(link.puck().receivedFiles().isEmpty());
        // A's disconnection arrives while the link to B is in use, and it is logged and ignored.
        QVERIFY(out.lines().contains(QStringLiteral("[BT] Ignored disconnection from %1 (not the current puck)")
                                         .arg(uuidText(link.device->id).left(8))));
    }

    // No scan starts while an upload runs: it would empty the list and show "Scanning…" while
    // bytes go out.
    void scanRefusedWhileUploading()
    {
        UploadFixture link;
        link.bt->enqueue({link.file(QStringLiteral("a"), pattern(2000, 'a'))});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        // Waits until bytes are going out.
        QVERIFY(link.advanceUntil([&] { return link.bt->queue()[0].sentBytes > 0; }));
        const std::optional<QUuid> selected = link.bt->selectedID();
        StdoutCapture out;
        // Scanning is refused with one log line and no other change.
        link.bt->startScan();
        QCOMPARE(out.lines(), QStringList{QStringLiteral("[BT] Upload in progress — not scanning")});
        QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
        QCOMPARE(link.bt->selectedID(), selected);
        // The list still holds the one puck.
        QCOMPARE(link.bt->devices().size(), 1);
        QVERIFY(link.finished());
        QCOMPARE(link.statuses(), QStringList{"done"});
    }

    // A stopped upload that is still unwinding when a new one starts must not take the new one's
    // handle with it: otherwise the new upload could neither be stopped nor guarded against taps.
    void newUploadStartedWhileAStoppedOneUnwinds()
    {
        UploadFixture link;
        // The connection never comes, so the first upload waits for its link.
        link.puck().faults.ignoreConnection = true;
        link.bt->enqueue({link.file(QStringLiteral("a"), "a")});
        QVERIFY(link.waitForDigests());
        link.bt->uploadToSelected();
        link.clock.advance(0.5);
        // Stops, then taps again before the first flow has unwound.
        link.bt->stopSending();
        link.bt->uploadToSelected(); // at once, before the first upload has unwound
        link.clock.advance(2.0);     // the first one is gone by now; the second waits for its link
        StdoutCapture out;
        link.bt->uploadToSelected();
        // value(1) because the first line is the "Upload tapped" log and the second is the
        // refusal.
        QCOMPARE(out.lines().value(1), QStringLiteral("[BT] Upload already in progress — ignoring tap"));
        QVERIFY(link.bt->isSending());
        link.bt->stopSending(); // the handle still reaches the running upload
        link.clock.advance(0.5);
        QVERIFY(!link.bt->isSending());
        // The stop left the file pending.
        QCOMPARE(link.statuses(), QStringList{"pending"});
    }
};

QTEST_GUILESS_MAIN(LinkUploadTest)
#include "test_link_upload.moc"
