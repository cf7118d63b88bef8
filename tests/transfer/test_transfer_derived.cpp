// What the Transfer screen shows, as plain functions of the link's state: sizes, the cut
// percentage, whether and how the upload button offers itself, each status's chip, the drop box's
// looks, which drags it takes, and the grid's columns.
#include "transfer/ChipLook.h"
#include "transfer/DropLook.h"
#include "transfer/FilesGrid.h"
#include "transfer/TransferDerived.h"

#include "link/GattIds.h"
#include "kit/ZuveTheme.h"

#include <QMimeData>
#include <QTest>

using namespace zd;
using Status = TransferStatus;

namespace {
// Builds a queue entry for the tables below. Each call takes a fresh random id, so two entries in
// one list never share one. Size defaults to 100 bytes with none sent, which is enough for status
// rows where progress does not matter.
QueuedFile queued(Status status, qint64 size = 100, qint64 sent = 0)
{
    QueuedFile file;
    file.id = QUuid::createUuid().toString();
    file.name = QStringLiteral("file.bin");
    file.size = size;
    file.sentBytes = sent;
    file.status = std::move(status);
    return file;
}
} // namespace

// Each `_data` slot fills a table whose rows run the slot of the same name without the suffix.
// QFETCH reads a column by name, and QTEST compares a value against the column named in its second
// argument.
class TransferDerivedTest : public QObject {
    Q_OBJECT

private slots:
    // formatSize steps by 1024. Below 1024 bytes it prints the whole count with " B" (1023 stays
    // "1023 B"). Above that it prints one decimal: 1536 / 1024 = 1.5 KB, and (5 × 1024 + 300) KiB
    // = 5.29… MiB shows as "5.3 MB". GB is the largest unit, so 3 TiB reads "3072.0 GB".
    void formatSizeSteps_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0 B";
        QTest::newRow("bytes") << qint64(500) << "500 B";
        QTest::newRow("just under a kilobyte") << qint64(1023) << "1023 B";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KB";
        QTest::newRow("megabytes") << qint64(5 * 1024 * 1024 + 300 * 1024) << "5.3 MB";
        QTest::newRow("gigabytes stay gigabytes") << qint64(3) * 1024 * 1024 * 1024 * 1024 << "3072.0 GB";
    }
    void formatSizeSteps()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatSize(bytes), text);
    }

    // percentText drops the fraction instead of rounding it. 0.999 reads "99%", not "100%", so
    // "100%" appears only at exactly 1.0, and 0.5049 gives 50.49, cut to "50%".
    void percentageIsCutNeverRounded_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "0%";
        QTest::newRow("almost all") << 0.999 << "99%";
        QTest::newRow("just past half") << 0.5049 << "50%";
        QTest::newRow("all") << 1.0 << "100%";
    }
    void percentageIsCutNeverRounded()
    {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(percentText(progress), text);
    }

    // The rows expect canUpload to be true only when a puck is selected, no upload is running, and
    // something is left to send. That means a queued file that is neither done nor failed, or
    // files still being hashed.
    void uploadIsOfferedOnlyWithSomethingToSend_data()
    {
        QTest::addColumn<bool>("sending");
        QTest::addColumn<QList<QueuedFile>>("queue");
        QTest::addColumn<bool>("hashing");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("can");
        const QList<QueuedFile> waiting{queued(Status::done()), queued(Status::pending())};
        const QList<QueuedFile> finished{queued(Status::done()), queued(Status::failed("x"))};
        QTest::newRow("files wait, puck chosen") << false << waiting << false << true << true;
        QTest::newRow("no puck chosen") << false << waiting << false << false << false;
        QTest::newRow("while sending") << true << waiting << false << true << false;
        QTest::newRow("empty queue") << false << QList<QueuedFile>{} << false << true << false;
        QTest::newRow("all done or failed") << false << finished << false << true << false;
        // A file left in sending or finalizing after a stopped upload still counts as unsent, so
        // the button comes back and offers to resume.
        QTest::newRow("left sending by a stopped upload") << false << QList<QueuedFile>{queued(Status::sending())} << false << true << true;
        QTest::newRow("left finalizing") << false << QList<QueuedFile>{queued(Status::finalizing())} << false << true << true;
        // Hashing alone is enough, even with an empty queue, because the hashed files are about to
        // join it.
        QTest::newRow("only files being hashed") << false << QList<QueuedFile>{} << true << true << true;
        QTest::newRow("hashed files after finished ones") << false << finished << true << true << true;
        QTest::newRow("files being hashed, no puck chosen") << false << QList<QueuedFile>{} << true << false << false;
        QTest::newRow("files being hashed while sending") << true << finished << true << true << false;
    }
    void uploadIsOfferedOnlyWithSomethingToSend()
    {
        QFETCH(bool, sending);
        QFETCH(QList<QueuedFile>, queue);
        QFETCH(bool, hashing);
        QFETCH(bool, selection);
        QFETCH(bool, can);
        QCOMPARE(canUpload(sending, queue, hashing, selection), can);
    }

    // uploadButtonLabel lets a running upload override any name. Otherwise it upper-cases the
    // puck's name with full case mapping, so "ß" becomes "SS" and the label can be longer than the
    // name. With no name it says just "UPLOAD".
    void uploadButtonLabels_data()
    {
        QTest::addColumn<bool>("sending");
        QTest::addColumn<std::optional<QString>>("selectedName");
        QTest::addColumn<QString>("label");
        QTest::newRow("sending") << true << std::optional<QString>("Pearl") << "UPLOADING…";
        QTest::newRow("named puck") << false << std::optional<QString>("Zuve Puck ß-7") << "UPLOAD TO ZUVE PUCK SS-7";
        QTest::newRow("nothing selected or not listed") << false << std::optional<QString>() << "UPLOAD";
    }
    void uploadButtonLabels()
    {
        QFETCH(bool, sending);
        QFETCH(std::optional<QString>, selectedName);
        QFETCH(QString, label);
        QCOMPARE(uploadButtonLabel(sending, selectedName), label);
    }

    // Each row gives the whole ChipLook expected for one status: symbol and its colour, status
    // text and its colour, bar colour and opacity, progress, and whether the file can be removed
    // and how opaque that control is.
    void chipOfEachStatus_data()
    {
        QTest::addColumn<QueuedFile>("file");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("symbolColour");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("textColour");
        QTest::addColumn<QColor>("barColour");
        QTest::addColumn<double>("barOpacity");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<double>("removeOpacity");

        const QColor blue = ZuveTheme::zuveBlue();
        // Only a queued file shows its bar faint at 0.18 with its remove control at full strength.
        // Sending and finalizing files cannot be removed.
        QTest::newRow("pending") << queued(Status::pending()) << "doc.fill" << ZuveTheme::textDim() << "Queued"
                                 << ZuveTheme::textFaint() << blue << 0.18 << 0.0 << true << 1.0;
        // Progress is sent bytes over size: 180 of 400 gives 0.45.
        QTest::newRow("sending") << queued(Status::sending(), 400, 180) << "arrow.up.circle.fill" << blue << "Sending" << blue
                                 << blue << 1.0 << 0.45 << false << 0.4;
        QTest::newRow("finalizing") << queued(Status::finalizing(), 400, 400) << "arrow.up.circle.fill" << blue << "Finalizing"
                                    << blue << blue << 1.0 << 1.0 << false << 0.4;
        QTest::newRow("done") << queued(Status::done(), 400, 400) << "checkmark.circle.fill" << ZuveTheme::okGreen() << "Done"
                              << ZuveTheme::okGreen() << ZuveTheme::okGreen() << 1.0 << 1.0 << true << 0.4;
        QTest::newRow("failed") << queued(Status::failed("BEGIN: ACK timeout")) << "exclamationmark.triangle.fill"
                                << ZuveTheme::errRed() << "Failed — BEGIN: ACK timeout" << ZuveTheme::errRed() << ZuveTheme::errRed()
                                << 1.0 << 0.0 << true << 0.4;
        // An empty file that is done shows a progress of 0.0, not 1.0. With a size of zero the
        // ratio is never taken.
        QTest::newRow("empty file") << queued(Status::done(), 0, 0) << "checkmark.circle.fill" << ZuveTheme::okGreen() << "Done"
                                    << ZuveTheme::okGreen() << ZuveTheme::okGreen() << 1.0 << 0.0 << true << 0.4;
        // A file that grew after queuing counts only up to its queued size: 250 sent of 100 is
        // capped at 1.0.
        QTest::newRow("file that grew counts to its queued size") << queued(Status::sending(), 100, 250) << "arrow.up.circle.fill"
                                                                 << blue << "Sending" << blue << blue << 1.0 << 1.0 << false << 0.4;
    }
    void chipOfEachStatus()
    {
        QFETCH(QueuedFile, file);
        const ChipLook look = chipLook(file);
        QTEST(look.symbol, "symbol");
        QTEST(look.symbolColour, "symbolColour");
        QTEST(look.statusText, "text");
        QTEST(look.textColour, "textColour");
        QTEST(look.barColour, "barColour");
        QTEST(look.barOpacity, "barOpacity");
        QTEST(look.progress, "progress");
        QTEST(look.removable, "removable");
        QTEST(look.removeOpacity, "removeOpacity");
    }

    // A dropped file shows at once, queued-looking, with the share of it hashed so far.
    void chipOfAFileBeingHashed_data()
    {
        // A file being hashed shows hashed bytes over size, cut like percentText, but printed with
        // a space before "%".
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("hashedBytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("progress");
        QTest::newRow("just dropped") << qint64(1000) << qint64(0) << "Hashing… 0 %" << 0.0;
        // 429 of 1000 is 42.9 percent, shown as 42.
        QTest::newRow("cut, never rounded") << qint64(1000) << qint64(429) << "Hashing… 42 %" << 0.429;
        QTest::newRow("last block read") << qint64(1000) << qint64(1000) << "Hashing… 100 %" << 1.0;
        // Reading past the dropped size, for a file that grew since the drop, is capped at 100 %.
        QTest::newRow("grew since the drop") << qint64(1000) << qint64(5000) << "Hashing… 100 %" << 1.0;
        QTest::newRow("empty file") << qint64(0) << qint64(0) << "Hashing… 0 %" << 0.0;
        // Both byte counts here lie beyond the 32-bit int range: 2^30 of 2^31 gives 0.5.
        QTest::newRow("2 GiB") << qint64(2) * 1024 * 1024 * 1024 << qint64(1073741824) << "Hashing… 50 %" << 0.5;
    }
    void chipOfAFileBeingHashed()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, hashedBytes);
        HashingFile file;
        file.id = QUuid::createUuid().toString();
        file.name = QStringLiteral("film.mov");
        file.size = size;
        file.hashedBytes = hashedBytes;
        QTEST(hashingStatusText(file), "text");
        QTEST(hashingProgress(file), "progress");
        const ChipLook look = chipLook(file);
        // chipLook for a hashing file has to agree with the two standalone functions, so the chip
        // and any other reader show the same figure.
        QCOMPARE(look.statusText, hashingStatusText(file));
        QCOMPARE(look.progress, hashingProgress(file));
        QCOMPARE(look.symbol, QStringLiteral("doc.fill"));
        QCOMPARE(look.barOpacity, 1.0);
        QVERIFY(look.removable); // removing it stops its hashing
        QCOMPARE(look.removeOpacity, 1.0);
    }

    // dropOutline keeps the outline dashed only while the queue is empty. A hovering drag turns
    // the outline full blue, and a filled box at rest shows blue at 0.35 opacity.
    void dropBoxLooks_data()
    {
        QTest::addColumn<bool>("targeted");
        QTest::addColumn<bool>("queueEmpty");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<bool>("dashed");
        QTest::newRow("empty, at rest") << false << true << ZuveTheme::panelStroke() << true;
        QTest::newRow("empty, files hover") << true << true << ZuveTheme::zuveBlue() << true;
        QTest::newRow("filled, at rest") << false << false << withOpacity(ZuveTheme::zuveBlue(), 0.35) << false;
        QTest::newRow("filled, files hover") << true << false << ZuveTheme::zuveBlue() << false;
    }
    void dropBoxLooks()
    {
        QFETCH(bool, targeted);
        QFETCH(bool, queueEmpty);
        const DropOutline outline = dropOutline(targeted, queueEmpty);
        QTEST(outline.colour, "outline");
        QTEST(outline.dashed, "dashed");
    }

    // dropPrompt swaps both text and symbol on hover, switching to the filled tray, blue, primary
    // text and a glow. At rest there is no glow.
    void dropPromptAtRestAndHovered()
    {
        const DropPrompt rest = dropPrompt(false);
        QCOMPARE(rest.text, QStringLiteral("Drop files here"));
        QCOMPARE(rest.symbol, QStringLiteral("tray.and.arrow.down"));
        QCOMPARE(rest.symbolColour, ZuveTheme::textFaint());
        QCOMPARE(rest.textColour, ZuveTheme::textDim());
        QVERIFY(!rest.glow);
        const DropPrompt hover = dropPrompt(true);
        QCOMPARE(hover.text, QStringLiteral("Release to add"));
        QCOMPARE(hover.symbol, QStringLiteral("tray.and.arrow.down.fill"));
        QCOMPARE(hover.symbolColour, ZuveTheme::zuveBlue());
        QCOMPARE(hover.textColour, ZuveTheme::textPrimary());
        QVERIFY(hover.glow);
    }

    // Each row gives a raw text/uri-list payload and the local paths the drop box should take from
    // it, in the order given.
    void dragsTheDropBoxTakes_data()
    {
        QTest::addColumn<QString>("uriList"); // empty: the drag carries only plain text
        QTest::addColumn<QStringList>("files");
        // Lines end in CRLF, and percent escapes are decoded, so "a%20b.png" becomes "a b.png".
        QTest::newRow("files from a file manager")
            << "file:///home/u/b.txt\r\nfile:///home/u/a%20b.png\r\n" << QStringList{"/home/u/b.txt", "/home/u/a b.png"};
        QTest::newRow("a comment line is skipped") << "# from nautilus\r\nfile:///tmp/x\r\n" << QStringList{"/tmp/x"};
        // Non-file URLs are dropped while file URLs in the same drag are kept.
        QTest::newRow("web links left out") << "https://example.invalid/a\r\nfile:///tmp/y\r\n" << QStringList{"/tmp/y"};
        // When nothing local remains, draggedFiles returns no value at all rather than an empty
        // list, and the drag is refused.
        QTest::newRow("only web links") << "https://example.invalid/a\r\n" << QStringList{};
        QTest::newRow("plain text") << "" << QStringList{};
    }
    void dragsTheDropBoxTakes()
    {
        QFETCH(QString, uriList);
        QFETCH(QStringList, files);
        QMimeData data;
        // A path offered only as plain text, without a uri-list, must not be taken as a file.
        if (uriList.isEmpty())
            data.setText(QStringLiteral("/tmp/not-a-url"));
        else
            data.setData(QStringLiteral("text/uri-list"), uriList.toUtf8());
        const auto taken = draggedFiles(data);
        QCOMPARE(taken.has_value(), !files.isEmpty());
        QStringList paths;
        for (const QUrl& url : taken.value_or(QList<QUrl>{}))
            paths << url.toLocalFile();
        QCOMPARE(paths, files);
    }

    // The rows agree with chips 170 wide and a gap of 10. Two columns need 2 × 170 + 10 = 350, so
    // 349 still gives one. 946 fits five (5 × 170 + 4 × 10 = 890) but not six (1060). At least one
    // column is kept however narrow the width.
    void gridColumnsAdapt_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrower than one chip") << 120 << 1;
        QTest::newRow("one chip") << 170 << 1;
        QTest::newRow("just short of two") << 349 << 1;
        QTest::newRow("two with their gap") << 350 << 2;
        QTest::newRow("wide drop box") << 946 << 5;
    }
    void gridColumnsAdapt()
    {
        QFETCH(int, width);
        QTEST(adaptiveColumns(width), "columns");
    }

    // The detail line is the signal in dBm, two spaces, a middle dot, two spaces, then the id's
    // first eight hex digits in upper case.
    void puckRowDetailAndLiveness()
    {
        ZuveDevice pearl{QUuid("6f1c2a9e-1111-4222-8333-444455556666"), QStringLiteral("Pearl"), -57, {}};
        QCOMPARE(puckDetailLine(pearl), QStringLiteral("-57 dBm  ·  6F1C2A9E"));
        ZuveDevice namesake = pearl;
        namesake.id = QUuid::createUuid();
        ZuveDevice onyx = pearl;
        onyx.name = QStringLiteral("Onyx");
        // isLive holds only for a connected link. It compares names, not ids, so a namesake with
        // another id also counts. A merely selected or discovering link is never live.
        QVERIFY(isLive(LinkState::connected(pearl), pearl));
        QVERIFY(isLive(LinkState::connected(pearl), namesake)); // matched by name, as the link reports it
        QVERIFY(!isLive(LinkState::connected(pearl), onyx));
        QVERIFY(!isLive(LinkState::selected(pearl), pearl));
        QVERIFY(!isLive(LinkState::discovering(pearl), pearl));
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TransferDerivedTest)
#include "test_transfer_derived.moc"
