// The log of every run: the file receives exactly the link's standard output lines, is named by
// the start, keeps the newest runs, lives in the XDG state folder in folders only the user may
// enter, survives an unwritable folder, and opens from the sidebar's latest event, which says so
// when nothing on the desktop can open it.
#include "LinkFixture.h"
#include "Painted.h"
#include "StdoutCapture.h"

#include "core/RunLog.h"
#include "core/ShownPath.h"
#include "kit/ClampedText.h"
#include "kit/ZuveTheme.h"
#include "shell/ContentView.h"
#include "shell/RunLogButton.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace zd;

namespace {

const QDateTime STARTED(QDate(2026, 12, 1), QTime(9, 0, 0));

// Waits for the log's thread, not for time, until the file is open.
bool waitUntilOpened(RunLog& log)
{
    constexpr int WRITER_WAIT_MS = 60000; // only a broken writer reaches it
    QSignalSpy opened(&log, &RunLog::opened);
    return log.path() || opened.wait(WRITER_WAIT_MS);
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(path)};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

QStringList btLines(const QStringList& lines)
{
    QStringList picked;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("[BT] ")))
            picked << line;
    return picked;
}

// The permission bits of `path`, as the system keeps them: -1 when there is nothing there.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// XDG_STATE_HOME set for as long as it lives, then put back.
class StateHome {
public:
    explicit StateHome(const QString& path) : m_saved(qgetenv("XDG_STATE_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", path.toUtf8());
    }
    ~StateHome()
    {
        if (m_wasSet)
            qputenv("XDG_STATE_HOME", m_saved);
        else
            qunsetenv("XDG_STATE_HOME");
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

// The window over a simulated link, on the main layout, with the sidebar's latest event button.
struct SidebarWindow {
    LinkFixture link;
    std::unique_ptr<ContentView> window;
    Sidebar* sidebar = nullptr;

    SidebarWindow()
    {
        link.start();
        window = std::make_unique<ContentView>(*link.bt, link.clock);
        window->show();
        window->shell().startupDone();
        link.clock.advance(2.0);
        sidebar = window->findChild<Sidebar*>();
    }
    RunLogButton* button() const { return sidebar->eventButton(); }
    ClampedText* notice() const { return sidebar->eventButton()->notice(); }
    QString noticeReadOut() const
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(notice());
        return node ? node->text(QAccessible::Name) : QStringLiteral("(not in the accessibility tree)");
    }
    QString buttonDescription() const
    {
        return QAccessible::queryAccessibleInterface(button())->text(QAccessible::Description);
    }
};

// Takes what the desktop would be asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class RunLogTest : public QObject {
    Q_OBJECT
private slots:
    void logFileHoldsExactlyTheStdoutLines()
    {
        QTemporaryDir dir;
        QString path;
        StdoutCapture stdoutLines;
        {
            LinkFixture link;
            RunLog log(dir.path(), STARTED);
            link.start();
            QObject::connect(link.bt.get(), &BluetoothManager::eventLogged, &log, &RunLog::append);
            // A name with a line break and a terminal escape: the file gets it as escaped as the terminal did.
            auto& puck = link.world.addPuck(QStringLiteral("Zuve\nPuck \x1b[31mRed"), -50);
            link.connectTo(puck);
            link.bt->uploadToSelected();
            link.clock.advance(3.0);
            link.bt->disconnect();
            link.clock.advance(1.0);
            QVERIFY(waitUntilOpened(log));
            path = *log.path();
        } // the log writes every line before it goes
        const QStringList logged = btLines(stdoutLines.lines());
        QVERIFY(logged.size() >= 6);
        QCOMPARE(linesOf(path), logged);
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void namedByTheStartAndTheNewestKept()
    {
        QTemporaryDir dir;
        // 25 earlier runs, and a file of the user's that is not a log.
        for (int day = 1; day <= 25; ++day) {
            QFile earlier(dir.filePath(QStringLiteral("2026-11-%1_08-00-00.log").arg(day, 2, 10, QLatin1Char('0'))));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
        }
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        {
            RunLog log(dir.path(), STARTED);
            QVERIFY(waitUntilOpened(log));
            QCOMPARE(*log.path(), dir.filePath(QStringLiteral("2026-12-01_09-00-00.log")));
        }
        QStringList logs = QDir(dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
        QCOMPARE(logs.size(), RunLog::KEPT);
        QCOMPARE(logs.first(), QStringLiteral("2026-11-07_08-00-00.log"));
        QCOMPARE(logs.last(), QStringLiteral("2026-12-01_09-00-00.log"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notes.txt"))));

        // A second start within the same second gets a name of its own, after the first.
        {
            RunLog again(dir.path(), STARTED);
            QVERIFY(waitUntilOpened(again));
            QCOMPARE(*again.path(), dir.filePath(QStringLiteral("2026-12-01_09-00-00_02.log")));
        }
        logs = QDir(dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
        QCOMPARE(logs.size(), RunLog::KEPT);
        QCOMPARE(logs.first(), QStringLiteral("2026-11-08_08-00-00.log"));
        QVERIFY(logs.contains(QStringLiteral("2026-12-01_09-00-00.log")));
    }

    void folderFollowsXdgStateHome_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("folder");
        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/srv/state") << "/srv/state/ZireDozever/logs";
        QTest::newRow("unset") << QByteArray() << home + "/.local/state/ZireDozever/logs";
        QTest::newRow("relative, so ignored") << QByteArray("state") << home + "/.local/state/ZireDozever/logs";
    }

    void folderFollowsXdgStateHome()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, folder);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        if (stateHome.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);
        const QString found = RunLog::defaultFolder();
        qputenv("XDG_STATE_HOME", saved);
        QCOMPARE(found, folder);
    }

    void unwritableFolderIsSaidOnceAndTheProgramRunsOn()
    {
        QTemporaryDir dir;
        // A file where a folder of the path should be: nothing can be made below it.
        QFile blocker(dir.filePath(QStringLiteral("state")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        StdoutCapture stdoutLines;
        LinkFixture link;
        auto log = std::make_unique<RunLog>(dir.filePath(QStringLiteral("state/ZireDozever/logs")), STARTED);
        QSignalSpy unwritable(log.get(), &RunLog::unwritable);
        link.start();
        QObject::connect(link.bt.get(), &BluetoothManager::eventLogged, log.get(), &RunLog::append);
        auto& puck = link.world.addPuck(QStringLiteral("Zuve Puck Alpha"), -50);
        link.connectTo(puck);
        QVERIFY(unwritable.wait(60000));
        QVERIFY(!log->path());
        // The link goes on as before, on standard output, and the log takes its lines in silence.
        const qsizetype before = btLines(stdoutLines.lines()).size();
        link.bt->uploadToSelected();
        link.clock.advance(3.0);
        QVERIFY(btLines(stdoutLines.lines()).size() > before);
        QVERIFY(!link.bt->isSending());
        log.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(unwritable.size(), 1);
        QVERIFY(unwritable.first().first().toString().contains(QStringLiteral("state")));
    }

    void logFoldersAreTheUsersAlone_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("first run, no state folder yet") << "fresh";
        QTest::newRow("an earlier run left them open to others") << "open";
        QTest::newRow("a logs folder outside the state folder") << "elsewhere";
    }

    void logFoldersAreTheUsersAlone()
    {
        QFETCH(QString, situation);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::setPermissions(home, QFileDevice::Permissions(0x7755))); // 0755
        QCOMPARE(modeOf(home), 0755);
        const StateHome state(home + QStringLiteral("/.local/state"));
        const QString program = home + QStringLiteral("/.local/state/ZireDozever");
        QString folder = RunLog::defaultFolder();
        QCOMPARE(folder, program + QStringLiteral("/logs"));
        if (situation == u"open") {
            QVERIFY(QDir().mkpath(folder));
            for (const QString& path : {home + QStringLiteral("/.local"), home + QStringLiteral("/.local/state"), program, folder})
                QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7755)));
            QCOMPARE(modeOf(program), 0755);
        }
        if (situation == u"elsewhere")
            folder = home + QStringLiteral("/runs/logs");

        {
            RunLog log(folder, STARTED);
            QVERIFY(waitUntilOpened(log));
            QCOMPARE(modeOf(*log.path()), 0600);
        }
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(home), 0755); // the user's home is not the program's to narrow
        if (situation == u"fresh") {
            // Made by the program, every folder on the way is made the user's alone.
            QCOMPARE(modeOf(program), 0700);
            QCOMPARE(modeOf(home + QStringLiteral("/.local/state")), 0700);
            QCOMPARE(modeOf(home + QStringLiteral("/.local")), 0700);
        } else if (situation == u"open") {
            // The program's own folders are narrowed; the shared XDG folders above stay as they were.
            QCOMPARE(modeOf(program), 0700);
            QCOMPARE(modeOf(home + QStringLiteral("/.local/state")), 0755);
            QCOMPARE(modeOf(home + QStringLiteral("/.local")), 0755);
        } else {
            QCOMPARE(modeOf(home + QStringLiteral("/runs")), 0700);
            QCOMPARE(modeOf(program), -1); // nothing is made in the state folder for a log kept elsewhere
        }
    }

    void noticeSaysWhyTheLogDidNotOpen_data()
    {
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("notice");
        const QString home = QDir::homePath();
        QTest::newRow("opened") << std::optional<QString>(home + "/.local/state/ZireDozever/logs/a.log") << true << QString();
        QTest::newRow("nothing opens files, log at home")
            << std::optional<QString>(home + "/.local/state/ZireDozever/logs/2026-12-01_09-00-00.log") << false
            << "No program to open files — the log is at ~/.local/state/ZireDozever/logs/2026-12-01_09-00-00.log";
        QTest::newRow("nothing opens files, log elsewhere")
            << std::optional<QString>("/srv/state/ZireDozever/logs/2026-12-01_09-00-00.log") << false
            << "No program to open files — the log is at /srv/state/ZireDozever/logs/2026-12-01_09-00-00.log";
        QTest::newRow("no log") << std::optional<QString>() << false << "There is no log of this run to open";
    }

    void noticeSaysWhyTheLogDidNotOpen()
    {
        QFETCH(std::optional<QString>, path);
        QFETCH(bool, opened);
        QFETCH(QString, notice);
        QCOMPARE(runLogNotice(path, opened), notice);
    }

    void latestEventSaysWhenNothingOpensTheLog()
    {
        QTemporaryDir dir;
        SidebarWindow ui;
        RunLogButton* button = ui.button();
        QList<QUrl> asked;
        bool opens = false;
        button->setOpener([&](const QUrl& url) {
            asked << url;
            return opens;
        });
        QVERIFY(ui.notice()->isHidden());

        // Before the run has a log there is nothing to open, and the window says so.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(asked.isEmpty());
        QVERIFY(ui.notice()->isVisible());
        QCOMPARE(ui.notice()->fullText(), QStringLiteral("There is no log of this run to open"));
        ui.link.clock.advance(RunLogButton::NoticeSeconds);
        QVERIFY(ui.notice()->isHidden());

        RunLog log(dir.path(), STARTED);
        QVERIFY(waitUntilOpened(log));
        const QString expected = QStringLiteral("No program to open files — the log is at ") + homeShortened(*log.path());
        // Pressed from the keyboard, as a click: the focus stays on the button.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(*log.path())});
        QVERIFY(button->hasFocus());
        QVERIFY(ui.notice()->isVisible());
        QCOMPARE(ui.notice()->fullText(), expected);
        QCOMPARE(ui.noticeReadOut(), expected);
        QCOMPARE(ui.buttonDescription(), expected);
        // Under the event it is about, in the warning colour.
        QApplication::processEvents();
        QVERIFY(ui.notice()->geometry().top() >= ui.sidebar->eventLabel()->geometry().bottom());
        QVERIFY(ui.notice()->shownLines() >= 2);
        const QColor ink = painted::strongestInk(painted::pixelsOf(ui.notice()));
        QVERIFY2(painted::close(ink, ZuveTheme::warnAmber(), 60), qPrintable(ink.name()));

        // Pressed again before it goes: the first one's time ending does not take the second away.
        ui.link.clock.advance(RunLogButton::NoticeSeconds - 1);
        QVERIFY(ui.notice()->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ui.link.clock.advance(2);
        QVERIFY(ui.notice()->isVisible());
        ui.link.clock.advance(RunLogButton::NoticeSeconds);
        QVERIFY(ui.notice()->isHidden());
        QCOMPARE(ui.buttonDescription(), QString());

        // Once something opens it, nothing more is said, and a notice still showing goes.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(ui.notice()->isVisible());
        opens = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked.size(), 4);
        QVERIFY(ui.notice()->isHidden());
        QCOMPARE(ui.buttonDescription(), QString());
    }

    void sidebarsLatestEventOpensTheRunLog()
    {
        QTemporaryDir dir;
        LinkFixture link;
        link.start();
        ContentView window(*link.bt, link.clock);
        window.show();
        window.shell().startupDone();
        link.clock.advance(2.0);
        auto* sidebar = window.findChild<Sidebar*>();
        QVERIFY(sidebar);
        RunLogButton* button = sidebar->eventButton();
        QCOMPARE(button->geometry(), sidebar->eventLabel()->geometry().marginsAdded(RunLogButton::RingRoom));
        QVERIFY(button->isVisible());
        QCOMPARE(button->accessibleName(), RunLogButton::accessibleNameText());
        // Tab reaches it last, after the section and the controls along the top.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        sidebar->rows().last()->setFocus(Qt::TabFocusReason);
        QVERIFY(sidebar->rows().last()->hasFocus());
        QStringList walked;
        for (int i = 0; i < 8 && QApplication::focusWidget() != button; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->accessibleName();
        }
        QCOMPARE(walked.join(u", "), QStringLiteral("Microphone, LOCK, SEVER LINK, Open this run's log"));

        OpenedUrls opened;
        // Before the run has a log, there is nothing to open.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(opened.urls.isEmpty());

        RunLog log(dir.path(), STARTED);
        QVERIFY(waitUntilOpened(log));
        const QUrl url = QUrl::fromLocalFile(*log.path());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened.urls, QList<QUrl>{url});
        // The focus shows as the kit's ring around the event.
        button->clearFocus();
        const QImage unfocused = painted::pixelsOf(button);
        button->setFocus(Qt::TabFocusReason); // the ring is the keyboard's
        QVERIFY(button->hasFocus());
        const QImage focused = painted::pixelsOf(button);
        const QPoint leftEdge(2, button->height() / 2);
        QCOMPARE(focused.pixelColor(leftEdge).red() > 150 && focused.pixelColor(leftEdge).blue() < 120, true);
        QVERIFY(painted::inkDistance(unfocused.pixel(leftEdge), qRgb(0, 0, 0)) < 60);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(opened.urls, (QList<QUrl>{url, url, url}));
    }
};

QTEST_MAIN(RunLogTest)
#include "test_run_log.moc"
