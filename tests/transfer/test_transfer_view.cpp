// The Transfer screen driven as a user drives it, offscreen: picking a puck, dropping files,
// uploading with the button or Ctrl+Return, and what every part shows along the way.
#include "Painted.h"
#include "StdoutCapture.h"
#include "WindowFixture.h"

#include "link/GattIds.h"
#include "kit/ClampedText.h"
#include "kit/ElidedLabel.h"
#include "kit/ProgressLine.h"
#include "kit/SymbolButton.h"
#include "kit/ZuveButton.h"
#include "kit/Icons.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"
#include "transfer/FileChip.h"
#include "transfer/FilesGrid.h"
#include "transfer/PuckList.h"
#include "transfer/PuckRow.h"
#include "transfer/StatusLine.h"
#include "transfer/TransferDerived.h"
#include "transfer/TransferFooter.h"

#include <QLabel>
#include <QSignalSpy>

using namespace zd;
using Kind = LinkState::Kind;

namespace {
// Chip names in grid order, which is the order the files were dropped in.
QStringList chipNames(const TransferView& view)
{
    QStringList names;
    for (const FileChip* chip : view.dropBox()->grid()->chips())
        names << chip->accessibleName();
    return names;
}
// The unelided status texts, in grid order.
QStringList chipStatuses(const TransferView& view)
{
    QStringList texts;
    for (const FileChip* chip : view.dropBox()->grid()->chips())
        texts << chip->statusLabel()->fullText();
    return texts;
}
ZuveButton* uploadButton(const TransferView& view)
{
    return view.footer()->uploadButton();
}
} // namespace

// Each test builds its own WindowFixture, so no state carries over from one test to the next.
class TransferViewTest : public QObject {
    Q_OBJECT

private slots:
    void showingTheScreenStartsAScanEveryTime();
    void puckListFollowsTheScan();
    void dropQueueUploadWithTheShortcut();
    void comingBackDuringAnUploadKeepsItsPuck();
    void refusedBeginShowsOnItsChip();
    void finishedQueueDisablesUploadAndClearEmptiesIt();
    void chipsOfSendingFilesCannotBeRemoved();
    void filesBeingHashedShowTheirShareAndCanBeRemoved();
    void selectedPuckMissingFromAFreshScan();
    void hoverLookFollowsTheDrag();
    void dropsTakeOnlyLocalFiles_data();
    void dropsTakeOnlyLocalFiles();
    void everyControlHasAName();
    void tabFollowsTheReadingOrder();
    void removingAChipHandsTheFocusOn();
    void puckRowPaintsItsDetailFaintAndItsCheckAmber();
};

void TransferViewTest::showingTheScreenStartsAScanEveryTime()
{
    WindowFixture ui;
    ui.bt->select(ui.bt->devices().first());
    ui.bt->connectSelected();
    QVERIFY(ui.advanceUntil([&] { return ui.bt->state().is(Kind::Connected); }));
    // Capturing starts before the first opening, so both scan log lines are counted.
    StdoutCapture out;
    ui.openTransfer();
    QVERIFY(ui.view());
    // Opening the screen starts a scan even while a puck is connected.
    QVERIFY(ui.bt->state().is(Kind::Scanning));
    QCOMPARE(ui.bt->devices().size(), 1); // the connected puck stays listed
    QCOMPARE(ui.bt->devices().first().id, ui.pearl->id);
    // Leaves for another screen and stops the scan, so the second opening must start a scan of its
    // own.
    ui.press(QStringLiteral("Updates"));
    ui.bt->stopScan();
    ui.openTransfer();
    QVERIFY(ui.bt->state().is(Kind::Scanning));
    // Exactly two scan lines: one for each time the screen was opened.
    QCOMPARE(out.lines().filter(QStringLiteral("[BT] Scanning (")).size(), 2);
}

void TransferViewTest::puckListFollowsTheScan()
{
    WindowFixture ui;
    ui.openTransfer();
    PuckList* list = ui.view()->puckList();
    // No advertisement has arrived yet, so only the hint and the scanning group show.
    QVERIFY(list->emptyHint()->isVisible());
    QVERIFY(a11y::find<QLabel>(ui.window.get(), QStringLiteral("No pucks visible. Toggle Transfer Mode on the puck's settings watchface.")));
    QVERIFY(list->rows().isEmpty());
    QVERIFY(list->scanningGroup()->isVisible());

    // One virtual second lets the simulated scan list both pucks.
    ui.clock.advance(1);
    QVERIFY(!list->emptyHint()->isVisible());
    QCOMPARE(list->rows().size(), 2);
    QCOMPARE(list->rows()[0]->accessibleName(), QStringLiteral("Zuve Puck Pearl")); // strongest first, as the link lists them
    QCOMPARE(list->rows()[1]->accessibleName(), QStringLiteral("Zuve Puck Onyx"));
    // The row's description is the same detail line that puckDetailLine builds for that device.
    QCOMPARE(list->rows()[1]->accessibleDescription(), puckDetailLine(ui.bt->devices()[1]));
    QVERIFY(list->rows()[0]->selected()); // the link's default choice
    QVERIFY(!list->rows()[1]->selected());

    // Presses the row through its accessible name, as a user would, and makes it the link's
    // selection.
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    QCOMPARE(ui.bt->selectedID(), std::optional<QUuid>(ui.onyx->id));
    QVERIFY(list->rows()[1]->selected() && !list->rows()[0]->selected());
    QVERIFY(!list->scanningGroup()->isVisible()); // picking a puck leaves the scanning state

    ui.bt->connectSelected();
    QVERIFY(ui.advanceUntil([&] { return ui.bt->state().is(Kind::Connected); }));
    PuckRow* onyx = list->rows()[1];
    // Only the connected puck's row is marked live.
    QVERIFY(onyx->live());
    QVERIFY(!list->rows()[0]->live());
    QCOMPARE(ui.view()->statusLine()->dot()->colour(), ZuveTheme::okGreen());
    QCOMPARE(ui.view()->statusLine()->summary()->fullText(), ui.bt->state().summary());

    // A rescan while connected keeps only the connected puck listed and chosen, and the status dot
    // turns amber and pulses while scanning.
    QVERIFY(ui.press(QStringLiteral("Rescan")));
    QCOMPARE(list->rows().size(), 1); // the connected puck, still chosen
    QVERIFY(list->rows()[0]->selected());
    QVERIFY(list->scanningGroup()->isVisible());
    QCOMPARE(ui.view()->statusLine()->dot()->colour(), ZuveTheme::warnAmber());
    QVERIFY(ui.view()->statusLine()->dot()->pulses());
}

void TransferViewTest::dropQueueUploadWithTheShortcut()
{
    WindowFixture ui;
    ui.openTransfer();
    TransferView& view = *ui.view();
    // The drop shows at once, in one change, while the files are hashed.
    QSignalSpy shown(ui.bt.get(), &BluetoothManager::hashingFilesChanged);
    QVERIFY(ui.dropFilesHashing({ui.file(QStringLiteral("c-first.bin"), 2000), ui.file(QStringLiteral("a-second.bin"), 0),
                                 ui.file(QStringLiteral("b-third.bin"), 700)}));
    // Three files dropped together cause one change, not one change per file.
    QCOMPARE(shown.size(), 1);
    // Chips keep the order of the drop; they are not sorted by name.
    QCOMPARE(chipNames(view), (QStringList{"c-first.bin", "a-second.bin", "b-third.bin"}));
    QCOMPARE(chipStatuses(view), (QStringList{"Hashing… 0 %", "Hashing… 0 %", "Hashing… 0 %"}));
    QVERIFY(ui.waitForDigests());
    QCOMPARE(chipNames(view), (QStringList{"c-first.bin", "a-second.bin", "b-third.bin"}));
    QCOMPARE(chipStatuses(view), (QStringList{"Queued", "Queued", "Queued"}));
    // The third label inside the second chip holds its size, so the empty file reads "0 B"; this
    // depends on the order of the chip's child labels.
    QCOMPARE(view.dropBox()->grid()->chips()[1]->findChildren<QLabel*>().at(2)->text(), QStringLiteral("0 B"));
    QCOMPARE(view.dropBox()->grid()->chips()[1]->progressBar()->value(), 0.0);

    // The puck chosen before keeps its choice, but it has no name to show until the new scan
    // lists it again; an upload now only says so.
    QCOMPARE(uploadButton(view)->accessibleName(), QStringLiteral("UPLOAD"));
    // The shortcut is sent to the window itself, so it works without the button having focus.
    QTest::keyClick(ui.window.get(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!ui.bt->isSending());

    // One second lets the new scan list the pucks, so Onyx can be pressed by name.
    ui.clock.advance(1);
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    QCOMPARE(uploadButton(view)->accessibleName(), QStringLiteral("UPLOAD TO ZUVE PUCK ONYX"));
    QVERIFY(uploadButton(view)->isEnabled());

    // Now the chosen puck is listed, and the same shortcut starts the upload.
    QTest::keyClick(ui.window.get(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(ui.bt->isSending());
    QCOMPARE(uploadButton(view)->accessibleName(), QStringLiteral("UPLOADING…"));
    // While sending, both Upload and Clear are disabled.
    QVERIFY(!uploadButton(view)->isEnabled());
    QVERIFY(!view.footer()->clearButton()->isEnabled());

    // Part-way through the first file the footer shows the cut percentage of the whole queue.
    QVERIFY(ui.advanceUntil([&] { return ui.bt->queue()[0].sentBytes >= 900; }));
    QVERIFY(view.footer()->progressBar()->isVisible());
    // The footer shows the link's overall progress as it is, and its text comes from percentText.
    QCOMPARE(view.footer()->progressBar()->value(), ui.bt->overallProgress());
    QCOMPARE(view.footer()->percent()->text(), percentText(ui.bt->overallProgress()));
    QVERIFY(ui.bt->overallProgress() > 0.3 && ui.bt->overallProgress() < 1);
    QCOMPARE(chipStatuses(view).first(), QStringLiteral("Sending"));

    QVERIFY(ui.advanceUntil([&] { return !ui.bt->isSending(); }, 60, 0.05));
    QCOMPARE(chipStatuses(view), (QStringList{"Done", "Done", "Done"}));
    // Once the queue is finished, the progress bar and the percentage are hidden.
    QVERIFY(!view.footer()->progressBar()->isVisible());
    QVERIFY(!view.footer()->percent()->isVisible());
    // All three files reached the chosen puck, and none reached the default one.
    QCOMPARE(ui.onyx->puck->receivedFiles().size(), 3);
    QVERIFY(ui.pearl->puck->receivedFiles().isEmpty());
}

// Coming back to the screen during an upload leaves the list, the choice and the status line as
// they were: the upload and the next one go to the puck the user picked.
void TransferViewTest::comingBackDuringAnUploadKeepsItsPuck()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    ui.dropFiles({ui.file(QStringLiteral("big.bin"), 6000)});
    QVERIFY(ui.press(QStringLiteral("UPLOAD TO ZUVE PUCK ONYX")));
    QVERIFY(ui.advanceUntil([&] { return ui.bt->queue()[0].sentBytes > 0; }));
    // Capturing starts only now, so any scan logged after returning to the screen would show.
    StdoutCapture out;
    ui.open(QStringLiteral("Console"));
    ui.openTransfer();
    ui.clock.advance(0.5);
    // Returning during an upload does not start a scan, unlike an opening with nothing being sent.
    QVERIFY(out.lines().filter(QStringLiteral("Scanning")).isEmpty());
    QVERIFY(ui.bt->state().is(Kind::Connected));
    QCOMPARE(ui.bt->selectedID(), std::optional<QUuid>(ui.onyx->id));
    PuckList* list = ui.view()->puckList();
    // Both rows are still listed because no rescan emptied the list.
    QCOMPARE(list->rows().size(), 2);
    QVERIFY(list->rows()[1]->selected() && !list->rows()[0]->selected());
    QVERIFY(!list->scanningGroup()->isVisible());
    QVERIFY(ui.advanceUntil([&] { return !ui.bt->isSending(); }, 60, 0.05));
    // The upload finished on the puck picked before leaving the screen.
    QCOMPARE(ui.onyx->puck->receivedFiles().size(), 1);
    QVERIFY(ui.pearl->puck->receivedFiles().isEmpty());
}

void TransferViewTest::refusedBeginShowsOnItsChip()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    // Pearl, the link's default choice, refuses BEGIN with this reason, which ends up in the
    // chip's text.
    ui.pearl->puck->faults.rejectBegin = QStringLiteral("storage full");
    ui.dropFiles({ui.file(QStringLiteral("one.bin"), 300)});
    QVERIFY(ui.press(QStringLiteral("UPLOAD TO ZUVE PUCK PEARL")));
    QVERIFY(ui.advanceUntil([&] { return !ui.bt->isSending(); }, 60, 0.05));
    const FileChip* chip = ui.view()->dropBox()->grid()->chips().first();
    QCOMPARE(chip->accessibleDescription(), QStringLiteral("Failed — BEGIN: storage full"));
    // Checks the colour as it is actually painted, not just the palette, by taking the strongest
    // ink in the rendered label.
    const QColor ink = painted::strongestInk(painted::pixelsOf(chip->statusLabel()));
    QVERIFY2(painted::close(ink, ZuveTheme::errRed()), qPrintable(ink.name()));
    QCOMPARE(chip->progressBar()->tint(), ZuveTheme::errRed());
}

void TransferViewTest::finishedQueueDisablesUploadAndClearEmptiesIt()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    // Both files are refused at BEGIN, so the queue ends with nothing left that could be sent.
    ui.onyx->puck->faults.rejectBegin = QStringLiteral("nope");
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    ui.dropFiles({ui.file(QStringLiteral("x.bin"), 10), ui.file(QStringLiteral("y.bin"), 10)});
    QVERIFY(a11y::find<QWidget>(ui.window.get(), QStringLiteral("CLEAR")));
    QVERIFY(ui.press(QStringLiteral("UPLOAD TO ZUVE PUCK ONYX")));
    QVERIFY(ui.advanceUntil([&] { return !ui.bt->isSending(); }, 60, 0.05));
    QCOMPARE(chipStatuses(*ui.view()), (QStringList{"Failed — BEGIN: nope", "Failed — BEGIN: nope"}));
    // Every file has failed, so Upload stays disabled.
    QVERIFY(!uploadButton(*ui.view())->isEnabled());

    // Clear empties the queue and the grid, and the drop prompt returns.
    QVERIFY(ui.press(QStringLiteral("CLEAR")));
    QVERIFY(ui.bt->queue().isEmpty());
    QVERIFY(ui.view()->dropBox()->grid()->chips().isEmpty());
    QVERIFY(ui.view()->dropBox()->prompt()->isVisible());
    QVERIFY(!a11y::find<QWidget>(ui.window.get(), QStringLiteral("CLEAR"))); // shown only with files queued
}

void TransferViewTest::chipsOfSendingFilesCannotBeRemoved()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    ui.dropFiles({ui.file(QStringLiteral("big.bin"), 5000), ui.file(QStringLiteral("later.bin"), 100),
                  ui.file(QStringLiteral("last.bin"), 100)});
    QVERIFY(ui.press(QStringLiteral("UPLOAD TO ZUVE PUCK PEARL")));
    QVERIFY(ui.advanceUntil([&] { return ui.bt->queue()[0].sentBytes > 0; }));
    // press returns false here because the sending file's remove button cannot be pressed.
    QVERIFY(!ui.press(QStringLiteral("Remove big.bin")));
    const FileChip* sending = ui.view()->dropBox()->grid()->chips()[0];
    // The blocked button is drawn at 0.4 opacity.
    QCOMPARE(sending->removeButton()->drawnOpacity(), 0.4);

    // A file still waiting may go while the upload runs; the overall progress follows.
    const double before = ui.bt->overallProgress();
    QVERIFY(ui.press(QStringLiteral("Remove later.bin")));
    QCOMPARE(chipNames(*ui.view()), (QStringList{"big.bin", "last.bin"}));
    // Removing an unsent file shrinks the total, so the same sent bytes are a larger share of it.
    QVERIFY(ui.bt->overallProgress() > before);
    QVERIFY(ui.advanceUntil([&] { return !ui.bt->isSending(); }, 60, 0.05));
    QCOMPARE(chipStatuses(*ui.view()), (QStringList{"Done", "Done"}));
}

// A big file shows as soon as it is dropped, with the share of it hashed so far; the upload is
// offered at once, and removing the file stops its hashing.
void TransferViewTest::filesBeingHashedShowTheirShareAndCanBeRemoved()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    // The hold pauses the hasher so that the test can look at files partway through hashing.
    HashHold hold(ui.bt->uploads().hasher());
    // film.mov is 3 × 65 536 = 196 608 bytes.
    QVERIFY(ui.dropFilesHashing({ui.file(QStringLiteral("film.mov"), 3 * 65536), ui.file(QStringLiteral("note.txt"), 10)}));
    // Waits until the hasher is paused inside film.mov.
    QVERIFY(hold.waitUntilHeld());
    ui.clock.advance(0.1);
    QCOMPARE(chipNames(*ui.view()), (QStringList{"film.mov", "note.txt"}));
    // 65 536 of 196 608 bytes is a third, so "33 %". note.txt waits behind film.mov at 0 %.
    QCOMPARE(chipStatuses(*ui.view()), (QStringList{"Hashing… 33 %", "Hashing… 0 %"}));
    const FileChip* film = ui.view()->dropBox()->grid()->chips()[0];
    QCOMPARE(film->progressBar()->value(), 1.0 / 3.0);
    // 196 608 / 1024 = 192.0 KB.
    QCOMPARE(film->findChildren<QLabel*>().at(2)->text(), QStringLiteral("192.0 KB"));
    // The upload is offered while files are still being hashed.
    QVERIFY(uploadButton(*ui.view())->isEnabled());
    QVERIFY(ui.view()->dropBox()->grid()->isVisible());
    QVERIFY(a11y::find<QWidget>(ui.window.get(), QStringLiteral("CLEAR")));

    QVERIFY(ui.press(QStringLiteral("Remove film.mov")));
    QCOMPARE(chipNames(*ui.view()), QStringList{"note.txt"});
    // The hold is released only after the removal, so hashing resumes with film.mov gone.
    hold.release();
    QVERIFY(ui.waitForDigests());
    QCOMPARE(chipNames(*ui.view()), QStringList{"note.txt"});
    QCOMPARE(chipStatuses(*ui.view()), QStringList{"Queued"});
    // film.mov never got past the first 65 536 bytes it had hashed before the hold.
    QCOMPARE(hold.mostHashedOfHeld(), 65536);
    // Only note.txt is queued, and nothing is left hashing.
    QVERIFY(ui.bt->queue().size() == 1 && ui.bt->hashingFiles().isEmpty());
}

void TransferViewTest::selectedPuckMissingFromAFreshScan()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    QVERIFY(ui.press(QStringLiteral("Zuve Puck Onyx")));
    ui.dropFiles({ui.file(QStringLiteral("f.bin"), 10)});
    // Not connected, the rescan clears every row.
    QVERIFY(ui.press(QStringLiteral("Rescan")));
    // The rescan emptied the list; the link still holds the puck picked before it.
    QCOMPARE(ui.bt->selectedID(), std::optional<QUuid>(ui.onyx->id));
    TransferView& view = *ui.view();
    // The chosen puck is unlisted, so the button has no name to show but stays enabled.
    QCOMPARE(uploadButton(view)->accessibleName(), QStringLiteral("UPLOAD"));
    QVERIFY(uploadButton(view)->isEnabled());
    QVERIFY(ui.press(QStringLiteral("UPLOAD")));
    // The check against the scan list happens after the press, so pending work is settled first.
    ui.clock.settle();
    // The event names the puck by the first eight characters of its uuid text.
    const QString line = QStringLiteral("Selected puck %1 is no longer in scan list").arg(uuidText(ui.onyx->id).left(8));
    QCOMPARE(view.statusLine()->event()->fullText(), line);
    QVERIFY(view.statusLine()->event()->isVisible());
    QVERIFY(!ui.bt->isSending());
}

void TransferViewTest::hoverLookFollowsTheDrag()
{
    WindowFixture ui;
    ui.openTransfer();
    TransferView& view = *ui.view();
    QMimeData files;
    files.setUrls({ui.file(QStringLiteral("h.txt"), 5)});
    QVERIFY(ui.drag(files, false));
    // A drag carrying file URLs marks the screen as targeted and changes the prompt.
    QVERIFY(view.isTargeted());
    QCOMPARE(view.dropBox()->prompt()->text()->text(), QStringLiteral("RELEASE TO ADD"));
    // Checks the painted ink of the prompt while it is targeted.
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(view.dropBox()->prompt()->text())), ZuveTheme::textPrimary()));
    // Leaving resets the prompt, and the drag alone has added nothing.
    ui.leave();
    QVERIFY(!view.isTargeted());
    QCOMPARE(view.dropBox()->prompt()->text()->text(), QStringLiteral("DROP FILES HERE"));
    QVERIFY(ui.bt->queue().isEmpty());

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    // A drag of plain text is refused and does not mark the screen.
    QVERIFY(!ui.drag(text, false));
    QVERIFY(!view.isTargeted());
}

void TransferViewTest::dropsTakeOnlyLocalFiles_data()
{
    QTest::addColumn<QStringList>("dropped"); // names in the temporary folder, or whole URLs
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<bool>("note"); // the drop box says that nothing was added
    QTest::newRow("files in order") << QStringList{"b.txt", "a.txt", "c.txt"} << true << QStringList{"b.txt", "a.txt", "c.txt"} << false;
    // The same file dropped twice is queued twice.
    QTest::newRow("the same file twice") << QStringList{"a.txt", "a.txt"} << true << QStringList{"a.txt", "a.txt"} << false;
    QTest::newRow("a folder is skipped") << QStringList{"a.txt", "folder/", "b.txt"} << true << QStringList{"a.txt", "b.txt"} << false;
    // Web URLs are dropped silently; the local file beside them is still taken, and no note shows.
    QTest::newRow("web links are left out") << QStringList{"https://example.invalid/x.txt", "c.txt"} << true << QStringList{"c.txt"} << false;
    // With only web URLs the drop is refused outright, so no note shows.
    QTest::newRow("only web links") << QStringList{"https://example.invalid/x.txt"} << false << QStringList{} << false;
    // A folder alone is taken, but nothing is queued and the note explains why.
    QTest::newRow("only a folder") << QStringList{"folder/"} << true << QStringList{} << true;
    // A device file is treated like a folder: taken, nothing queued, note shown.
    QTest::newRow("a device file") << QStringList{"file:///dev/null"} << true << QStringList{} << true;
}

void TransferViewTest::dropsTakeOnlyLocalFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    WindowFixture ui;
    ui.openTransfer();
    QList<QUrl> urls;
    // Anything with a colon is used as a URL as it stands, a name ending in '/' becomes a folder
    // in the temporary directory once mkpath succeeds, and anything else becomes a 3-byte file.
    for (const QString& name : dropped) {
        if (name.contains(u':'))
            urls << QUrl(name);
        else if (name.endsWith(u'/') && QDir(ui.dir.path()).mkpath(name))
            urls << QUrl::fromLocalFile(ui.dir.filePath(name));
        else
            urls << ui.file(name, 3);
    }
    QSignalSpy shown(ui.bt.get(), &BluetoothManager::hashingFilesChanged);
    QCOMPARE(ui.dropFilesHashing(urls), taken);
    QFETCH(QStringList, queued);
    // Only a drop that queues something sends the change signal, and only once.
    QCOMPARE(shown.size(), queued.isEmpty() ? 0 : 1); // one drop that adds files, one change
    if (taken)
        QCOMPARE(ui.taken, Qt::CopyAction); // never a move: the originals stay where they are
    // The queue is checked before and after hashing, so the chips neither change nor reorder once
    // digests arrive.
    QTEST(chipNames(*ui.view()), "queued");
    QVERIFY(ui.waitForDigests());
    QTEST(chipNames(*ui.view()), "queued");
    // The targeted look is cleared once the drop is done.
    QVERIFY(!ui.view()->isTargeted());

    QFETCH(bool, note);
    DropBox* box = ui.view()->dropBox();
    QCOMPARE(box->note()->isVisible(), note);
    if (note) {
        QCOMPARE(box->note()->text(), QStringLiteral("Nothing added — folders and device files can't be sent"));
        QCOMPARE(box->accessibleDescription(), box->note()->text());
        // The note and the drop box's description go together once the note's time is up.
        ui.clock.advance(DropBox::NoteSeconds + 0.1); // briefly
        QVERIFY(!box->note()->isVisible());
        QVERIFY(box->accessibleDescription().isEmpty());
    }
}

void TransferViewTest::everyControlHasAName()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    ui.dropFiles({ui.file(QStringLiteral("n.bin"), 1)});
    for (QAbstractButton* button : ui.view()->findChildren<QAbstractButton*>()) {
        QVERIFY2(!button->accessibleName().isEmpty(), button->metaObject()->className());
        // Finding a control by its name must come back to this same button, so its name leads to
        // it alone.
        QCOMPARE(a11y::find<QAbstractButton>(ui.view(), button->accessibleName()), button);
    }
    // These names must be present with one puck picked and one file queued.
    for (const QString name : {"Rescan", "Zuve Puck Pearl", "Zuve Puck Onyx", "Remove n.bin", "CLEAR", "UPLOAD TO ZUVE PUCK PEARL"})
        QVERIFY2(a11y::find<QAbstractButton>(ui.view(), name), qPrintable(name));
}

// Tab from the first control of the section visits it in reading order; Return picks a puck.
void TransferViewTest::tabFollowsTheReadingOrder()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    ui.dropFiles({ui.file(QStringLiteral("a.bin"), 10), ui.file(QStringLiteral("b.bin"), 10)});
    QAbstractButton* rescan = a11y::find<QAbstractButton>(ui.view(), QStringLiteral("Rescan"));
    rescan->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->accessibleName()};
    // Seven Tab presses after Rescan give eight visited names.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->accessibleName();
    }
    // "Drop files here" is the drop box, which sits between the puck rows and the chips' remove
    // buttons.
    QCOMPARE(visited, (QStringList{"Rescan", "Zuve Puck Pearl", "Zuve Puck Onyx", "Drop files here", "Remove a.bin",
                                   "Remove b.bin", "CLEAR", "UPLOAD TO ZUVE PUCK PEARL"}));

    // The chosen puck is read as checked; Return on another row picks that one.
    PuckList* list = ui.view()->puckList();
    // Reads the row's checked state through Qt accessibility, as a screen reader would.
    auto checked = [](QWidget* row) { return QAccessible::queryAccessibleInterface(row)->state().checked; };
    QVERIFY(checked(list->rows()[0]) && !checked(list->rows()[1]));
    // Return on a row picks that puck, and the checked state moves with the choice.
    QTest::keyClick(list->rows()[1], Qt::Key_Return);
    QCOMPARE(ui.bt->selectedID(), std::optional<QUuid>(ui.onyx->id));
    QVERIFY(!checked(list->rows()[0]) && checked(list->rows()[1]));
    QVERIFY(a11y::find<QWidget>(ui.window.get(), QStringLiteral("Files")));
}

void TransferViewTest::removingAChipHandsTheFocusOn()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    ui.dropFiles({ui.file(QStringLiteral("a.bin"), 10), ui.file(QStringLiteral("b.bin"), 10), ui.file(QStringLiteral("c.bin"), 10)});
    // Empty when no widget has focus.
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString(); };
    a11y::find<QWidget>(ui.view(), QStringLiteral("Remove a.bin"))->setFocus(Qt::TabFocusReason);
    // Removing the first chip hands focus to the chip that is now first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(chipNames(*ui.view()), (QStringList{"b.bin", "c.bin"}));
    QCOMPARE(focused(), QStringLiteral("Remove b.bin")); // the next chip
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Remove c.bin"));
    // Enter on the last chip removes it, and focus goes back to the one before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(focused(), QStringLiteral("Remove b.bin")); // no next one: the one before
    // Space removes the last chip, leaving the focus with the drop box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(ui.bt->queue().isEmpty());
    QCOMPARE(QApplication::focusWidget(), ui.view()->dropBox()); // no chip left: the box
}

// The colours as painted (a label inside a button paints with the button's text role).
void TransferViewTest::puckRowPaintsItsDetailFaintAndItsCheckAmber()
{
    WindowFixture ui;
    ui.openTransfer();
    ui.clock.advance(1);
    PuckRow* row = ui.view()->puckList()->rows()[0];
    QVERIFY(row->selected());
    const QImage image = painted::pixelsOf(row);
    QLabel* detail = nullptr;
    QLabel* check = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>()) {
        // Finds the two labels by their text: the puck's detail line and the check icon's
        // ligature.
        if (label->text() == puckDetailLine(ui.bt->devices()[0]))
            detail = label;
        if (label->text() == iconLigature(QStringLiteral("checkmark.circle.fill")))
            check = label;
    }
    QVERIFY(detail && check);
    // The check's strongest ink is measured only inside its own geometry within the painted row.
    const QColor checkInk = painted::strongestInk(image, check->geometry());
    QVERIFY2(painted::close(checkInk, ZuveTheme::zuveBlue()), qPrintable(checkInk.name()));
    // Faint white over the row's faint amber fill: far from white.
    const QColor detailInk = painted::strongestInk(image, detail->geometry());
    // The tolerance of 45 is wider than the default because the faint text blends with the fill
    // behind it.
    QVERIFY2(painted::close(detailInk, QColor(113, 108, 101), 45), qPrintable(detailInk.name()));
}

// Creates the application and runs each private slot in the order it is declared.
QTEST_MAIN(TransferViewTest)
#include "test_transfer_view.moc"
