// "Show in folder" on the backup tile: the desktop's file manager is asked first and the folder
// opened when none answers; when nothing on the desktop can show it, the tile says where the
// backup is for a few seconds, in its text, its tooltip and to assistive technology.
#include "FrameBytes.h"
#include "Painted.h"

#include "core/ShownPath.h"
#include "core/VirtualClock.h"
#include "link/BackupChannel.h"
#include "live/BackupTile.h"
#include "live/ShowInFolder.h"
#include "kit/ClampedText.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;

namespace {

// A desktop whose file manager and folder opener answer as the test says, and remember what they
// were asked. A file manager that answers later keeps its answer until `answer` is called.
struct ScriptedDesktop {
    bool fileManagerShows = false;
    bool folderOpens = false;
    bool answersLater = false;
    QList<QUrl> shownItems;
    QList<QUrl> openedFolders;
    std::function<void(bool)> pending;

    FolderDesktop desktop()
    {
        return {[this](const QUrl& file, std::function<void(bool)> answered) {
                    shownItems << file;
                    if (answersLater)
                        pending = std::move(answered);
                    else
                        answered(fileManagerShows);
                },
                [this](const QUrl& folder) {
                    openedFolders << folder;
                    return folderOpens;
                }};
    }
    void answer()
    {
        auto answered = std::exchange(pending, {});
        answered(fileManagerShows);
    }
};

// A tile over a channel that has saved one backup.
struct TileFixture {
    VirtualClock clock;
    BackupChannel backup{clock, [](const QByteArray&) { return true; }};
    ScriptedDesktop desktop;
    std::unique_ptr<BackupTile> tile;

    TileFixture()
    {
        tile = std::make_unique<BackupTile>(backup, clock);
        tile->setConnected(true);
        tile->setFolderDesktop(desktop.desktop());
        tile->resize(900, BackupTile::Height);
        tile->show();
        backup.request();
        backup.handleBackup(control(R"({"n":5})"));
        backup.handleBackup(data("12345"));
        backup.handleBackup(control(R"({"end":1})"));
    }
    ClampedText* notice() const { return tile->folderNotice(); }
    QString showDescription() const
    {
        return QAccessible::queryAccessibleInterface(tile->showButton())->text(QAccessible::Description);
    }
};

} // namespace

class ShowInFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QDir(backupFolderPath()).removeRecursively();
    }

    void fileManagerFirstThenTheFolder_data()
    {
        QTest::addColumn<bool>("fileManagerShows");
        QTest::addColumn<bool>("folderOpens");
        QTest::addColumn<int>("foldersOpened");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the file manager shows it") << true << true << 0 << true;
        QTest::newRow("no file manager, the folder opens") << false << true << 1 << true;
        QTest::newRow("nothing can show it") << false << false << 1 << false;
    }

    void fileManagerFirstThenTheFolder()
    {
        QFETCH(bool, fileManagerShows);
        QFETCH(bool, folderOpens);
        QFETCH(int, foldersOpened);
        QFETCH(bool, shown);
        ScriptedDesktop desktop;
        desktop.fileManagerShows = fileManagerShows;
        desktop.folderOpens = folderOpens;
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/srv/backups/zuve_backup_1.tar.gz"));
        QList<bool> told;
        showInFolder(file, [&](bool result) { told << result; }, desktop.desktop());
        QCOMPARE(desktop.shownItems, QList<QUrl>{file});
        QCOMPARE(desktop.openedFolders.size(), foldersOpened);
        if (foldersOpened)
            QCOMPARE(desktop.openedFolders.first(), QUrl::fromLocalFile(QStringLiteral("/srv/backups")));
        QCOMPARE(told, QList<bool>{shown});
    }

    void noticeNamesWhereTheFileIs()
    {
        const QString home = QDir::homePath();
        QCOMPARE(folderNotShownNotice(QUrl::fromLocalFile(home + "/Documents/ZuveBackups/b.tar.gz"), QStringLiteral("the backup")),
                 QStringLiteral("No program to show folders — the backup is at ~/Documents/ZuveBackups/b.tar.gz"));
        QCOMPARE(folderNotShownNotice(QUrl::fromLocalFile("/srv/b.tar.gz"), QStringLiteral("the backup")),
                 QStringLiteral("No program to show folders — the backup is at /srv/b.tar.gz"));
        // Only a whole home folder is shortened: a neighbour whose name begins the same is not.
        QCOMPARE(homeShortened(home + "more/b.tar.gz"), home + "more/b.tar.gz");
        QCOMPARE(homeShortened(home), QStringLiteral("~"));
    }

    void tileSaysWhereTheBackupIsWhenNothingShowsIt()
    {
        TileFixture fixture;
        QCOMPARE(fixture.backup.status(), QStringLiteral("done"));
        QVERIFY(fixture.backup.lastBackupURL());
        const QUrl file = *fixture.backup.lastBackupURL();
        QVERIFY(fixture.tile->showButton()->isVisible());
        QVERIFY(fixture.notice()->isHidden());

        QApplication::setActiveWindow(fixture.tile.get());
        fixture.tile->showButton()->setFocus();
        QVERIFY(fixture.tile->showButton()->hasFocus());
        QTest::keyClick(fixture.tile->showButton(), Qt::Key_Return);
        QCOMPARE(fixture.desktop.shownItems, QList<QUrl>{file});
        QCOMPARE(fixture.desktop.openedFolders.size(), 1);
        const QString expected = folderNotShownNotice(file, QStringLiteral("the backup"));
        QVERIFY(expected.contains(homeShortened(file.toLocalFile())));
        QVERIFY(fixture.notice()->isVisible());
        QCOMPARE(fixture.notice()->fullText(), expected);
        QCOMPARE(QAccessible::queryAccessibleInterface(fixture.notice())->text(QAccessible::Name), expected);
        QCOMPARE(fixture.showDescription(), expected);
        QVERIFY(fixture.tile->showButton()->hasFocus());
        // Inside the tile, under the lines above it, in the warning colour.
        QApplication::processEvents();
        const QRect noticeArea = fixture.notice()->geometry();
        QVERIFY2(fixture.tile->rect().contains(noticeArea), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(noticeArea.x()).arg(noticeArea.y()).arg(noticeArea.width()).arg(noticeArea.height())));
        QVERIFY(noticeArea.top() >= fixture.tile->checkLabel()->geometry().bottom());
        const QColor ink = painted::strongestInk(painted::pixelsOf(fixture.notice()));
        QVERIFY2(painted::close(ink, ZuveTheme::warnAmber(), 60), qPrintable(ink.name()));

        // A few seconds, on the clock; a second press starts them again.
        fixture.clock.advance(BackupTile::NoticeSeconds - 1);
        QVERIFY(fixture.notice()->isVisible());
        QTest::mouseClick(fixture.tile->showButton(), Qt::LeftButton);
        fixture.clock.advance(2);
        QVERIFY(fixture.notice()->isVisible());
        fixture.clock.advance(BackupTile::NoticeSeconds);
        QVERIFY(fixture.notice()->isHidden());
        QCOMPARE(fixture.showDescription(), QString());
    }

    void tileSaysNothingWhenTheFolderIsShown()
    {
        TileFixture fixture;
        // The file manager answers only after a while; meanwhile nothing is said.
        fixture.desktop.answersLater = true;
        fixture.desktop.fileManagerShows = true;
        QTest::mouseClick(fixture.tile->showButton(), Qt::LeftButton);
        QVERIFY(fixture.notice()->isHidden());
        fixture.desktop.answer();
        QVERIFY(fixture.notice()->isHidden());
        QVERIFY(fixture.desktop.openedFolders.isEmpty());

        // A late "no" from the file manager, with no opener either, is still said.
        fixture.desktop.fileManagerShows = false;
        QTest::mouseClick(fixture.tile->showButton(), Qt::LeftButton);
        QVERIFY(fixture.notice()->isHidden());
        fixture.desktop.answer();
        QVERIFY(fixture.notice()->isVisible());

        // A new backup begins: the notice about the old one goes with the button.
        fixture.backup.request();
        QVERIFY(fixture.tile->showButton()->isHidden());
        QVERIFY(fixture.notice()->isHidden());
    }
};

int main(int argc, char* argv[])
{
    // Backups go to the documents folder: a home of the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    ShowInFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_show_in_folder.moc"
