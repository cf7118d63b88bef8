// Desktop notifications of uploads and backups that end while the window is in the background:
// what they say (the plain functions), and what a notification server of the test's own, on a
// private session bus, receives from the whole window and does when the user chooses a notice.
#include "ChildProcess.h"
#include "PrivateHomeMain.h"
#include "WindowFixture.h"

#include "shell/WorkEndNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace zd;

// Stands in for the desktop's notification service: keeps each Notify call, answers it with an
// id, and sends ActionInvoked as a desktop does when the user chooses a notice.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as the server kept it; `id` is the number the server answered with, so a
    // test can later send ActionInvoked for exactly that notice.
    struct Call {
        uint id;
        QString app;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // Keeps its own connection, which both `publish` and `invoke` use, apart from the session bus
    // connection the window uses.
    explicit NotificationServer(QDBusConnection bus) : m_bus(std::move(bus)) {}
    // Exports every public slot at the standard object path and then claims the standard service
    // name; the short-circuit `&&` means the name is not claimed when the object could not be
    // registered, and false comes back if either step fails.
    bool publish()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
               && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // Broadcasts ActionInvoked with the id and action key as the desktop service would; the
    // window, not this server, decides whether the id is one of its own.
    void invoke(uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        m_bus.send(signal);
    }

    // Every Notify call in the order it arrived; it is never cleared, so the test keeps its place
    // in it with `m_seen`.
    QList<Call> calls;

public slots:
    // The arguments follow the desktop notification standard's Notify; the unnamed ones (the id to
    // replace, the icon and the timeout) are ignored. Ids count up from 40, so the first call gets
    // 40 and the second 41, and none is zero.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        const uint id = uint(calls.size()) + 40;
        calls.append({id, app, summary, body, actions, hints});
        emit received();
        return id;
    }
    // Reports that actions and a body are understood, so a client that asks may send both.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

signals:
    // Emitted only after the call has been appended, so a listener that looks at `calls` finds the
    // new entry.
    void received();

private:
    QDBusConnection m_bus;
};

namespace {
// Builds a queue entry from just an id, a name and a status; every other field keeps its default.
QueuedFile file(const QString& id, const QString& name, TransferStatus status)
{
    QueuedFile f;
    f.id = id;
    f.name = name;
    f.status = std::move(status);
    return f;
}
} // namespace

class TestNotifications : public QObject {
    Q_OBJECT

    ChildProcess m_daemon;
    // The bus address the private daemon printed, which the window reaches through
    // DBUS_SESSION_BUS_ADDRESS.
    QString m_address;

    // The whole window over two pucks, put in the background behind another window.
    struct Background {
        WindowFixture ui;
        QWidget elsewhere;
        // Showing and activating another window is what puts the fixture's window in the
        // background before any work starts.
        Background()
        {
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
        }
        // Every file is 3000 bytes.
        QUrl file(const QString& name) { return ui.file(name, 3000); }
        // Queues `names` and sends them to Pearl, until the upload is over.
        bool upload(const QStringList& names)
        {
            QList<QUrl> urls;
            for (const QString& name : names)
                urls << file(name);
            // The upload only starts once every digest is ready; a failed wait ends the upload as
            // false without sending.
            ui.bt->enqueue(urls);
            if (!ui.waitForDigests())
                return false;
            ui.bt->uploadToSelected();
            // Advances the fixture until no upload remains, and returns false if that does not
            // happen within the limit of 60.
            return ui.advanceUntil([this] { return !ui.bt->uploads().hasUpload(); }, 60);
        }
        bool backup()
        {
            // Connects to Pearl before asking for the backup, then waits until the status is no
            // longer "backing", whether it ended done or failed.
            ui.connectTo(*ui.pearl);
            ui.bt->requestBackup();
            return ui.advanceUntil([this] { return ui.bt->backupStatus() != QLatin1String("backing"); }, 60);
        }
    };

    std::unique_ptr<NotificationServer> m_server;

    // The first notice since the last call; the server answers on the event loop.
    std::optional<NotificationServer::Call> nextNotice()
    {
        // The spy is made before the size is checked, so a Notify answered between the check and
        // the wait is still caught. All calls that arrived are then marked seen and only the first
        // is returned: with `m_seen` at 2 and four calls present, it returns `calls[2]` and sets
        // `m_seen` to 4.
        const qsizetype before = m_seen;
        QSignalSpy received(m_server.get(), &NotificationServer::received);
        if (m_server->calls.size() == before && !received.wait(10000))
            return std::nullopt;
        m_seen = m_server->calls.size();
        return m_server->calls.at(before);
    }
    // Index of the first call no test has taken yet.
    qsizetype m_seen = 0;

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon is not installed");
        // --nofork keeps the daemon as this child process, and --print-address makes it write its
        // address as its first line of output.
        QVERIFY(m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address")}));
        QVERIFY(m_daemon.waitForOutput(QStringLiteral("\n")));
        // Only the first line, trimmed, is the address.
        m_address = m_daemon.output().section(QLatin1Char('\n'), 0, 0).trimmed();
        // Before anything opens the session bus: the window's notices go to this one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        // The application's own session bus connection is opened here, after the variable is set,
        // so it joins the private bus.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // The server gets a separate named connection to the same bus, so the window's Notify
        // calls reach it as calls from another client.
        m_server = std::make_unique<NotificationServer>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("test-notification-server")));
        QVERIFY(m_server->publish());
    }
    void init()
    {
        removeBackupFolder();
        // Skips notices left by earlier tests, so `nextNotice` returns only what this test caused.
        m_seen = m_server->calls.size();
    }

    void uploadNotice_data()
    {
        QTest::addColumn<QList<QueuedFile>>("queue");
        QTest::addColumn<QStringList>("endedBefore");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        const auto done = TransferStatus::done();
        const auto failed = TransferStatus::failed(QStringLiteral("storage full"));
        // Ids listed in `endedBefore` are left out, so the "earlier uploads left out" row reports
        // only a.txt even though x.txt failed.
        QTest::newRow("three sent") << QList{file("a", "a.txt", done), file("b", "b.bin", done), file("c", "c.png", done)}
                                    << QStringList{} << "3 files sent to Zuve Puck Alpha"
                                    << "a.txt, b.bin, c.png";
        QTest::newRow("one sent") << QList{file("a", "a.txt", done)} << QStringList{} << "1 file sent to Zuve Puck Alpha"
                                  << "a.txt";
        QTest::newRow("earlier uploads left out")
            << QList{file("old", "old.txt", done), file("x", "x.txt", failed), file("a", "a.txt", done)}
            << QStringList{"old", "x"} << "1 file sent to Zuve Puck Alpha" << "a.txt";
        // A failure leads the summary with its reason, and the body names the failed file before
        // the count of sent ones.
        QTest::newRow("one failed") << QList{file("a", "a.txt", done), file("b", "b.bin", failed)}
                                    << QStringList{} << "Upload failed: storage full"
                                    << "b.bin: storage full\n1 file sent to Zuve Puck Alpha";
        // With several failures the summary and body take the first one's reason, and the rest are
        // only counted: two failed gives "(and 1 more failed)".
        QTest::newRow("all failed")
            << QList{file("a", "a.txt", failed), file("b", "b.bin", TransferStatus::failed(QStringLiteral("Connect timed out")))}
            << QStringList{} << "Upload failed: storage full" << "a.txt: storage full (and 1 more failed)";
    }
    void uploadNotice()
    {
        QFETCH(QList<QueuedFile>, queue);
        QFETCH(QStringList, endedBefore);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        const auto notice = uploadEndNotice(queue, endedBefore, QStringLiteral("Zuve Puck Alpha"));
        QVERIFY(notice);
        QCOMPARE(notice->summary, summary);
        QCOMPARE(notice->body, body);
        QCOMPARE(notice->section, ZuveSection::Transfer);
    }
    void nothingEndedNothingTold()
    {
        // Stopped by the user, or the files removed: nothing was sent, nothing failed.
        QVERIFY(!uploadEndNotice({file("a", "a.txt", TransferStatus::pending()), file("b", "b.txt", TransferStatus::done())},
                                {"b"}, QStringLiteral("P")));
        QVERIFY(!backupEndNotice(QStringLiteral("backing"), {}, {}));
        QVERIFY(!backupEndNotice(QString(), {}, {}));
    }
    void backupNotice_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        // A saved backup's body is the file name of the URL passed in, without its folder; a
        // failure with no reason gets the text about the puck going away.
        QTest::newRow("saved") << "done" << "" << "Backup saved" << "zuve-backup-1.tar";
        QTest::newRow("not saved") << "failed" << "Disk full" << "Backup failed: Disk full" << "";
        QTest::newRow("link ended") << "failed" << "" << "Backup failed: the puck went away before it was complete" << "";
    }
    void backupNotice()
    {
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        const auto notice = backupEndNotice(status, reason, QUrl::fromLocalFile(QStringLiteral("/b/zuve-backup-1.tar")));
        QVERIFY(notice);
        QCOMPARE(notice->summary, summary);
        QCOMPARE(notice->body, body);
        QCOMPARE(notice->section, ZuveSection::Live);
    }

    void uploadInTheBackgroundIsTold_data()
    {
        QTest::addColumn<QString>("rejection");
        QTest::addColumn<QString>("summary");
        QTest::newRow("sent") << "" << "3 files sent to Zuve Puck Pearl";
        // A file's failure names the step it failed at, as its chip does.
        QTest::newRow("failed") << "storage full" << "Upload failed: BEGIN: storage full";
    }
    void uploadInTheBackgroundIsTold()
    {
        QFETCH(QString, rejection);
        QFETCH(QString, summary);
        Background bg;
        // An empty rejection leaves BEGIN unfaulted, so that row's upload succeeds.
        bg.ui.pearl->puck->faults.rejectBegin = rejection.isEmpty() ? std::optional<QString>() : rejection;
        QVERIFY(!bg.ui.window->isActiveWindow());
        QVERIFY(bg.upload({QStringLiteral("one.txt"), QStringLiteral("two.txt"), QStringLiteral("three.txt")}));
        const auto notice = nextNotice();
        QVERIFY2(notice, "no notification arrived");
        QCOMPARE(notice->summary, summary);
        QCOMPARE(notice->app, QStringLiteral("ZireDozever"));
        // The "default" action is offered, which lets the user choose the notice itself.
        QVERIFY(notice->actions.contains(QStringLiteral("default")));
    }

    // Choosing a notice brings the window up on the section that shows the work that ended.
    void choosingTheNoticeShowsItsSection_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<ZuveSection>("section");
        QTest::addColumn<ZuveSection>("elsewhere");
        // The section set before choosing the notice differs from the one expected, so the final
        // compare shows that the notice moved the window.
        QTest::newRow("upload") << false << ZuveSection::Transfer << ZuveSection::Live;
        QTest::newRow("backup") << true << ZuveSection::Live << ZuveSection::Console;
    }
    void choosingTheNoticeShowsItsSection()
    {
        QFETCH(bool, backup);
        QFETCH(ZuveSection, section);
        QFETCH(ZuveSection, elsewhere);
        Background bg;
        QVERIFY(backup ? bg.backup() : bg.upload({QStringLiteral("one.txt")}));
        const auto notice = nextNotice();
        QVERIFY2(notice, "no notification arrived");
        QCOMPARE(notice->summary, backup ? QStringLiteral("Backup saved") : QStringLiteral("1 file sent to Zuve Puck Pearl"));
        bg.ui.window->shell().setSection(elsewhere);
        QVERIFY(!bg.ui.window->isActiveWindow());

        m_server->invoke(notice->id + 1000, QStringLiteral("default")); // not one of ours
        m_server->invoke(notice->id, QStringLiteral("default"));
        // The signal travels over the bus and is handled in the event loop, so the check has to
        // retry until the window becomes active.
        QTRY_VERIFY(bg.ui.window->isActiveWindow());
        QCOMPARE(bg.ui.window->shell().section(), section);
    }

    // The user is looking: an upload that ends says nothing. A backup that ends once the user has
    // gone elsewhere is the first notice to arrive, so none was sent before it.
    void nothingWhileTheWindowIsActive()
    {
        Background bg;
        QApplication::setActiveWindow(bg.ui.window.get());
        QVERIFY(bg.ui.window->isActiveWindow());
        QVERIFY(bg.upload({QStringLiteral("one.txt")}));
        QApplication::setActiveWindow(&bg.elsewhere);
        QVERIFY(bg.backup());
        // Because `init` reset `m_seen`, a notice from the upload made while the window was active
        // would come first here and fail the compare.
        const auto notice = nextNotice();
        QVERIFY2(notice, "no notification arrived");
        QCOMPARE(notice->summary, QStringLiteral("Backup saved"));
    }
};

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    // The private home and config folders are set before QApplication exists, so the program's
    // paths and settings use the temporary folder, which lasts until the tests return.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    TestNotifications test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_notifications.moc"
