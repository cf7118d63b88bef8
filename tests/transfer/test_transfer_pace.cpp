// The rate and time left of an upload: the measure at chosen virtual times for steady, changing
// and stalling transfers, its texts, and what the Transfer screen's chips and footer show while a
// simulated puck takes files.
#include "LinkFixture.h"

#include "kit/ClampedText.h"
#include "kit/ElidedLabel.h"
#include "kit/ZuveButton.h"
#include "transfer/FileChip.h"
#include "transfer/FilesGrid.h"
#include "transfer/DropBox.h"
#include "transfer/TransferFooter.h"
#include "transfer/TransferRate.h"
#include "transfer/TransferView.h"
#include "transfer/UploadPace.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace zd;

namespace {

// A stretch of a transfer: until `until` seconds, `bytesPerSecond` move, reported every tenth of
// a second.
struct Stretch {
    // The end of this stretch, in tenths of a second and exclusive. runSchedule carries its
    // counter from one stretch to the next, so stretches must come in rising order; a stretch that
    // ends no later than the one before it adds nothing.
    int untilTenths;
    // These bytes are added at every tenth, so the rate per second is ten times this value: 1440
    // gives 14 400 B/s.
    qint64 bytesPerTenth;
};
using Schedule = QList<Stretch>;

// The measure after the schedule ran up to `atTenths`.
TransferRate runSchedule(const Schedule& schedule, int atTenths)
{
    TransferRate rate(0, 0);
    qint64 bytes = 0;
    // The counter lives outside both loops so that each stretch picks up at the tenth where the
    // previous one stopped.
    int tenth = 0;
    for (const Stretch& stretch : schedule) {
        // Both bounds stop the inner loop, so stretches after the cut-off record nothing. An
        // atTenths of 0 leaves the measure with no records at all.
        for (; tenth < stretch.untilTenths && tenth < atTenths; ++tenth) {
            bytes += stretch.bytesPerTenth;
            // Each record comes at the end of its tenth and carries the running byte total. For
            // the steady schedule, tenth 0 records (0.1 s, 1440) and tenth 9 records (1.0 s, 14
            // 400).
            rate.record((tenth + 1) / 10.0, bytes);
        }
    }
    return rate;
}

// The bytes per second a pace text names: "14.2 KB/s" gives 14.2 × 1024.
double rateIn(const QString& text)
{
    // The pattern is anchored at the start and wants a number, one space, a unit and "/s". It is
    // static, so it is compiled only once.
    static const QRegularExpression pattern(QStringLiteral("^([0-9.]+) (B|KB|MB|GB)/s"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A text with no rate, such as an empty one, gives -1; no real rate is negative, so the
    // tolerance checks that use it fail.
    if (!match.hasMatch())
        return -1;
    // The unit's place in the list is its power of 1024: "B" is 0 and "KB" is 1.
    const int power = QStringList{"B", "KB", "MB", "GB"}.indexOf(match.captured(2));
    // "14.2 KB/s" gives 14.2 × 1024¹ = 14 540.8.
    return match.captured(1).toDouble() * std::pow(1024.0, power);
}

// The seconds a pace text says are left: "… · 1:05 left" gives 65.
double secondsLeftIn(const QString& text)
{
    // The part after " · " is, for example, "1:05 left". chopped(5) drops " left", and the split
    // leaves the clock fields from largest to smallest.
    const QStringList clock = text.section(QStringLiteral(" · "), 1).chopped(5).split(u':');
    double seconds = 0;
    for (const QString& part : clock)
        seconds = seconds * 60 + part.toInt();
    return seconds;
}

// Fills the file with `size` bytes of 'z'. If the file cannot be opened or the write falls short,
// it returns an empty path.
QString makeFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'z')) != size)
        return {};
    return path;
}

// A connected link with files dropped and hashed, and the Transfer screen over it.
struct PacedUpload {
    LinkFixture link;
    // Declared after `link` because it is initialised from link.world; members are initialised in
    // declaration order.
    sim::SimDevice& puck = link.world.addPuck(QStringLiteral("Zuve Puck Alpha"), -50);
    QTemporaryDir dir;
    // Stays null until start() builds the screen.
    std::unique_ptr<TransferView> view;

    // The order of steps matters. The link runs before the view is built on it, the puck is
    // connected before the files are queued, and the upload begins only after the digests are in.
    // Returns false if the digests never arrive or no file ever reaches Sending.
    bool start(const QList<qint64>& sizes)
    {
        link.start();
        view = std::make_unique<TransferView>(*link.bt);
        view->resize(980, 600);
        view->show();
        link.connectTo(puck);
        QList<QUrl> urls;
        for (qsizetype i = 0; i < sizes.size(); ++i)
            urls << QUrl::fromLocalFile(makeFile(dir, QStringLiteral("file%1.bin").arg(i), sizes[i]));
        link.bt->enqueue(urls);
        // Without digests there is nothing to upload, so the test stops here.
        if (!link.waitForDigests())
            return false;
        // Lets pending virtual-time work finish before the upload is asked for.
        link.clock.settle();
        link.bt->uploadToSelected();
        // Returns true as soon as any queued file reports Sending.
        return link.advanceUntil([this] { return sending() != nullptr; });
    }

    // Returns the first queued file whose status is Sending, or nullptr between files and after
    // the upload. The pointer points into the queue.
    const QueuedFile* sending() const
    {
        for (const QueuedFile& file : link.bt->queue())
            if (file.status.is(TransferStatus::Kind::Sending))
                return &file;
        return nullptr;
    }

    // Finds the chip for a file id by searching the grid; nullptr if that file has no chip.
    FileChip* chip(const QString& id) const
    {
        for (FileChip* chip : view->dropBox()->grid()->chips())
            if (chip->fileId() == id)
                return chip;
        return nullptr;
    }

    QString chipPace(const QString& id) const
    {
        FileChip* found = chip(id);
        // Empty unless the label shows on its chip. fullText is the text before eliding, so a
        // shortened label still gives the whole pace.
        return found && found->paceLabel()->isVisibleTo(found) ? found->paceLabel()->fullText() : QString();
    }

    QString footerPace() const
    {
        QLabel* pace = view->footer()->pace();
        // Empty while the footer hides its pace label.
        return pace->isVisibleTo(view->footer()) ? pace->text() : QString();
    }
};

} // namespace

// Lets QTest data columns hold a Schedule and an optional<double>.
Q_DECLARE_METATYPE(Schedule)
Q_DECLARE_METATYPE(std::optional<double>)

class TransferPaceTest : public QObject {
    Q_OBJECT
private slots:
    void rateAtChosenTimes_data()
    {
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<int>("atTenths");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("text");

        // 1440 bytes per tenth is 14 400 B/s, which is 14.06 KB/s and shows as "14.1 KB/s". At
        // that rate 547 200 bytes take exactly 38 s.
        const Schedule steady{{600, 1440}}; // 14 400 B/s for a minute
        // Before the first whole second of a transfer nothing is shown, even with bytes left.
        QTest::newRow("steady, at once") << steady << 0 << qint64(100000) << "";
        QTest::newRow("steady, just before a second") << steady << 9 << qint64(100000) << "";
        QTest::newRow("steady, at a second") << steady << 10 << qint64(547200) << "14.1 KB/s · 0:38 left";
        QTest::newRow("steady, at two seconds") << steady << 20 << qint64(547200) << "14.1 KB/s · 0:38 left";
        QTest::newRow("steady, long after") << steady << 300 << qint64(547200) << "14.1 KB/s · 0:38 left";
        // 1000 / 14 400 is 0.07 s, which rounds up to a whole second.
        QTest::newRow("steady, a part second left rounds up") << steady << 300 << qint64(1000) << "14.1 KB/s · 0:01 left";
        QTest::newRow("steady, nothing left") << steady << 300 << qint64(0) << "14.1 KB/s · 0:00 left";
        // 14 400 × 3727 bytes take 3727 s, past an hour, so the clock gains an hours field:
        // 1:02:07.
        QTest::newRow("steady, over an hour left") << steady << 300 << qint64(14400 * 3727) << "14.1 KB/s · 1:02:07 left";

        // Only the last three seconds count: the change shows in full three seconds later.
        const Schedule faster{{50, 1024}, {600, 2048}};
        // At 5 s the whole window holds only the first stretch: 10 240 B/s, shown as 10.0 KB/s.
        // Each remaining value is thirty seconds at the expected rate.
        QTest::newRow("doubling, before") << faster << 50 << qint64(10240 * 30) << "10.0 KB/s · 0:30 left";
        // At 6.5 s the window holds 1.5 s at 10 240 B/s and 1.5 s at 20 480 B/s. That averages 15
        // 360 B/s, or 15.0 KB/s.
        QTest::newRow("doubling, half a window on") << faster << 65 << qint64(15360 * 30) << "15.0 KB/s · 0:30 left";
        // At 8 s the whole window runs at 20 480 B/s, or 20.0 KB/s.
        QTest::newRow("doubling, a window on") << faster << 80 << qint64(20480 * 30) << "20.0 KB/s · 0:30 left";

        // The transfer stops moving at 4 s. For two seconds the time left still stands; then it
        // goes, while the rate runs down with the window.
        const Schedule stalling{{40, 1024}, {600, 0}};
        // The window from 1.5 s to 4.5 s holds 25 tenths of 1024 bytes: 25 600 / 3 = 8533 B/s,
        // shown as 8.3 KB/s. 85 330 bytes left take 10 s.
        QTest::newRow("stalling, half a second in") << stalling << 45 << qint64(8533 * 10) << "8.3 KB/s · 0:10 left";
        // From 2.9 s to 5.9 s, 11 tenths moved: 11 264 / 3 = 3755 B/s, or 3.7 KB/s. 100 000 bytes
        // take 26.6 s, which rounds up to 0:27.
        QTest::newRow("stalling, just under two seconds in") << stalling << 59 << qint64(100000) << "3.7 KB/s · 0:27 left";
        // From 3.0 s to 6.0 s: 10 240 / 3 = 3413 B/s, or 3.3 KB/s. Two seconds have now passed
        // without a byte, so the time left is dropped.
        QTest::newRow("stalling, two seconds in") << stalling << 60 << qint64(100000) << "3.3 KB/s";
        // The window from 4.0 s to 7.0 s holds no movement, so the rate reads 0.
        QTest::newRow("stalling, a window in") << stalling << 70 << qint64(100000) << "0 B/s";
        QTest::newRow("stalling, long after") << stalling << 300 << qint64(100000) << "0 B/s";

        const Schedule neverMoves{{600, 0}};
        // Half a second of a transfer that never moves shows nothing yet.
        QTest::newRow("never moving, before a second") << neverMoves << 5 << qint64(100) << "";
        // At one second a stuck transfer shows a rate of zero and no time left.
        QTest::newRow("never moving, at a second") << neverMoves << 10 << qint64(100) << "0 B/s";
    }

    void rateAtChosenTimes()
    {
        QFETCH(Schedule, schedule);
        QFETCH(int, atTenths);
        QFETCH(qint64, remaining);
        QFETCH(QString, text);
        const TransferRate rate = runSchedule(schedule, atTenths);
        // The current time passed in is the same virtual time the schedule stopped at.
        QCOMPARE(paceText(rate, atTenths / 10.0, remaining), text);
    }

    void startingOverIsMeasuredAfresh()
    {
        TransferRate rate(0, 0);
        // Records a steady 10 000 B/s for five seconds, one record every tenth.
        for (int tenth = 1; tenth <= 50; ++tenth)
            rate.record(tenth / 10.0, tenth * 1000);
        QVERIFY(rate.bytesPerSecond(5.0));
        rate.record(5.0, 0); // sent again from its first byte
        // A byte count lower than the last one starts the measure again, so half a second later
        // there is not enough to name a rate.
        QCOMPARE(rate.bytesPerSecond(5.5), std::nullopt);
        rate.record(6.0, 5000);
        // 5000 bytes in the one second since the restart at 5.0 s gives exactly 5000 B/s.
        QCOMPARE(rate.bytesPerSecond(6.0), std::optional<double>(5000.0));
    }

    void texts_data()
    {
        QTest::addColumn<std::optional<double>>("rate");
        QTest::addColumn<std::optional<double>>("secondsLeft");
        QTest::addColumn<QString>("text");
        // Without a rate nothing is shown, even when a time is known.
        QTest::newRow("nothing known") << std::optional<double>() << std::optional<double>(12.0) << "";
        // 14 540.8 / 1024 = 14.2 KB/s.
        QTest::newRow("the example") << std::optional<double>(14540.8) << std::optional<double>(38.0) << "14.2 KB/s · 0:38 left";
        // Byte rates are shown as whole numbers. 59.01 s rounds up to 60 s, so the clock reads
        // 1:00.
        QTest::newRow("bytes") << std::optional<double>(500.4) << std::optional<double>(59.01) << "500 B/s · 1:00 left";
        // 1.5 × 1024² B/s shows as 1.5 MB/s, and 605 s is 10:05.
        QTest::newRow("megabytes") << std::optional<double>(1.5 * 1024 * 1024) << std::optional<double>(605.0) << "1.5 MB/s · 10:05 left";
        // With no time left to name, only the rate is shown.
        QTest::newRow("no time left") << std::optional<double>(2048.0) << std::optional<double>() << "2.0 KB/s";
    }

    void texts()
    {
        QFETCH(std::optional<double>, rate);
        QFETCH(std::optional<double>, secondsLeft);
        QFETCH(QString, text);
        QCOMPARE(paceText(rate, secondsLeft), text);
    }

    void chipAndFooterFollowAStallingUpload()
    {
        PacedUpload upload;
        QVERIFY(upload.start({400 * 1024}));
        const QString id = upload.sending()->id;
        // The clock starts when the file is first seen Sending, so elapsed time and sentBytes
        // count from the same point.
        const QDateTime began = upload.link.clock.now();

        // Nothing in the first second.
        upload.link.clock.advance(0.9);
        QCOMPARE(upload.chipPace(id), QString());
        QCOMPARE(upload.footerPace(), QString());

        // Then the rate of what the puck really took, and the time the rest takes at it.
        upload.link.clock.advance(2.6);
        const QueuedFile* file = upload.sending();
        QVERIFY(file);
        const double elapsed = upload.link.clock.secondsSince(began);
        // The average rate from bytes the puck has actually taken, after 3.5 s in all.
        const double actual = double(file->sentBytes) / elapsed;
        const QString chip = upload.chipPace(id);
        QVERIFY2(chip.endsWith(QStringLiteral(" left")), qPrintable(chip));
        // The shown rate must be within 8 % of the measured one.
        QVERIFY2(std::abs(rateIn(chip) - actual) < actual * 0.08, qPrintable(QStringLiteral("%1 for %2 B/s").arg(chip).arg(actual)));
        QCOMPARE(upload.footerPace(), chip); // one file: the queue's pace is the file's
        const double shownLeft = secondsLeftIn(chip);
        const double left = double(file->size - file->sentBytes) / actual;
        // Allows 8 % plus one second, because the time left is rounded up to whole seconds.
        QVERIFY2(std::abs(shownLeft - left) <= left * 0.08 + 1, qPrintable(chip));

        // The puck stops answering: within two seconds and a refresh the time left is gone.
        upload.puck.puck->faults.neverReportWrites = true;
        // Waits two seconds for the time left to be dropped, plus one refresh so that the labels
        // are redrawn.
        upload.link.clock.advance(2.0 + UploadPace::REFRESH_INTERVAL);
        QVERIFY(upload.sending());
        QVERIFY2(!upload.chipPace(id).isEmpty() && !upload.chipPace(id).contains(QStringLiteral("left")),
                 qPrintable(upload.chipPace(id)));
        QVERIFY(!upload.footerPace().contains(QStringLiteral("left")));
        // After a whole window without movement the rate has run down to zero.
        upload.link.clock.advance(TransferRate::WINDOW);
        QCOMPARE(upload.chipPace(id), QStringLiteral("0 B/s"));
        QCOMPARE(upload.footerPace(), QStringLiteral("0 B/s"));

        // Stopped: nothing is shown any more.
        upload.link.bt->stopSending();
        // Stopping ends a stuck upload only asynchronously, so virtual time is advanced until
        // sending is over.
        upload.link.advanceUntil([&] { return !upload.link.bt->isSending(); });
        QCOMPARE(upload.chipPace(id), QString());
        QCOMPARE(upload.footerPace(), QString());
    }

    void theQueuesPaceRunsOnAcrossFiles()
    {
        PacedUpload upload;
        QVERIFY(upload.start({200 * 1024, 200 * 1024}));
        const QString first = upload.sending()->id;
        // Waits until a different file is the one Sending.
        QVERIFY(upload.link.advanceUntil([&] { return upload.sending() && upload.sending()->id != first; }, 120));
        const QString second = upload.sending()->id;
        // The second file's own pace starts over; the queue's goes on, and counts both files.
        upload.link.clock.advance(0.6);
        QCOMPARE(upload.chipPace(first), QString());
        QCOMPARE(upload.chipPace(second), QString());
        const QString queue = upload.footerPace();
        // The queue's measure began with the first file, so it already has a rate and a time left.
        QVERIFY2(queue.endsWith(QStringLiteral(" left")), qPrintable(queue));
        const QueuedFile* file = upload.sending();
        const qint64 remaining = file->size - file->sentBytes;
        const double shownLeft = secondsLeftIn(queue);
        // The second file is the last one, so the rest of the queue is this file's remaining
        // bytes; at the footer's rate they must match the shown time within 1.5 s.
        QVERIFY2(std::abs(shownLeft - remaining / rateIn(queue)) <= 1.5, qPrintable(queue));
        upload.link.clock.advance(0.4);
        // After 0.4 s more the file is exactly one second in, and its chip must show a pace
        // already.
        QVERIFY(!upload.chipPace(second).isEmpty()); // at a second, not at the next refresh
    }

    void paceFitsOnTheChipAndInTheFooter_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window's section") << QSize(980 - 230 - 48, 640 - 120);
        QTest::newRow("default window's section") << QSize(1280 - 230 - 48, 800 - 120);
    }

    void paceFitsOnTheChipAndInTheFooter()
    {
        QFETCH(QSize, size);
        PacedUpload upload;
        // Enough files for the narrowest chips the grid makes at this width.
        QVERIFY(upload.start({900 * 1024, 10, 10, 10, 10, 10}));
        upload.view->resize(size);
        // Two seconds in, a pace with a time left is shown.
        upload.link.clock.advance(2.0);
        // Lets the layout take the new size before geometries are read.
        QApplication::processEvents();
        FileChip* chip = upload.chip(upload.sending()->id);
        QVERIFY(chip);
        ElidedLabel* pace = chip->paceLabel();
        QVERIFY(pace->isVisibleTo(chip));
        QVERIFY2(pace->fullText().endsWith(QStringLiteral(" left")), qPrintable(pace->fullText()));
        // The label shows its whole text; nothing is elided.
        QCOMPARE(pace->text(), pace->fullText()); // not shortened
        QCOMPARE(chip->statusLabel()->fullText(), QStringLiteral("Sending"));
        QCOMPARE(chip->statusLabel()->shownLines(), 1);
        // The pace and the status share the chip without overlapping, and both stay inside it.
        QVERIFY(!pace->geometry().intersects(chip->statusLabel()->geometry()));
        QVERIFY(chip->rect().contains(pace->geometry()));
        QLabel* footerPace = upload.view->footer()->pace();
        QVERIFY(footerPace->isVisibleTo(upload.view->footer()));
        // At least its size hint wide, so the footer pace is not cut.
        QVERIFY(footerPace->width() >= footerPace->sizeHint().width());
        QVERIFY(!footerPace->geometry().intersects(upload.view->footer()->clearButton()->geometry()));
        QVERIFY(!footerPace->geometry().intersects(upload.view->footer()->percent()->geometry()));
    }
};

QTEST_MAIN(TransferPaceTest)
#include "test_transfer_pace.moc"
