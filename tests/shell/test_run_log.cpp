// The log of every run: the file receives exactly the link's standard output lines, is named by
// the start, keeps the newest runs, lives in the XDG state folder, survives an unwritable folder,
// and opens from the sidebar's latest event.
#include "LinkFixture.h"
#include "Painted.h"
#include "StdoutCapture.h"

#include "core/RunLog.h"
#include "kit/ClampedText.h"
#include "shell/ContentView.h"
#include "shell/RunLogButton.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        QCOMPARE(button->accessibleName(), RunLogButton::AccessibleName);
        // Tab reaches it after the last section.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        sidebar->rows().last()->setFocus(Qt::TabFocusReason);
        QVERIFY(sidebar->rows().last()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);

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
        button->setFocus();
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
