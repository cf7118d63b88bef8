// One running program per user: the first start holds the runtime folder's lock and socket, a
// later one hands over its files, is acknowledged and ends (also the real program, started as a
// process); one that gets no answer says so; what a crashed run left behind does not stop the next
// start.
#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

using namespace zd;

namespace {

// Long enough for the program to start under the sanitizers; only a broken hand-over reaches it.
constexpr int PROCESS_WAIT_MS = 60000;

// A socket file at `path` with nobody listening on it, as a run that crashed leaves one.
bool leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// The process id of a program that has ended.
qint64 deadProcessId()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    done.waitForFinished(PROCESS_WAIT_MS);
    return done.processId() > 0 ? done.processId() : 999999;
}

// A later start in `folder`, made on a thread of its own: it waits for the first's answer, which
// the first (in this process) gives from the event loop the caller keeps running meanwhile.
SingleInstance::Claim claimElsewhere(const QString& folder, const QStringList& files = {})
{
    auto later = std::async(std::launch::async, [folder, files] { return SingleInstance(folder).claim(files); });
    QTest::qWaitFor([&later] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, PROCESS_WAIT_MS);
    return later.get();
}

// The first start in a runtime folder, and the requests of later starts that reach it.
struct FirstStart {
    SingleInstance first;
    SingleInstance::Claim claim;
    QSignalSpy raised;

    explicit FirstStart(const QString& folder)
        : first(folder), claim(first.claim()), raised(&first, &SingleInstance::raiseRequested)
    {
    }

    // Another start in the same folder hands over, and the first is asked once more for its window.
    bool laterStartRaises()
    {
        const qsizetype before = raised.size();
        if (claimElsewhere(first.socketPath().section(QLatin1Char('/'), 0, -2)) != SingleInstance::Claim::HandedOver)
            return false;
        return (raised.size() > before || raised.wait(PROCESS_WAIT_MS)) && raised.size() == before + 1;
    }
};

// The real program, with a runtime folder of its own and no BlueZ to find.
struct Program {
    QProcess process;
    QSignalSpy finished{&process, &QProcess::finished};

    Program(const QString& runtime, const QStringList& arguments, const QString& workingDirectory = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime + QStringLiteral("/none"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory.isEmpty() ? runtime : workingDirectory);
        process.start(QStringLiteral(ZD_PROGRAM), arguments);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(PROCESS_WAIT_MS);
        }
    }
    bool ends() { return process.state() == QProcess::NotRunning || finished.wait(PROCESS_WAIT_MS); }
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aLaterStartHandsOverToTheFirst()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QCOMPARE(start.claim, SingleInstance::Claim::First);
        QVERIFY(start.laterStartRaises());
        // And again: the first keeps listening for as long as it runs.
        QVERIFY(start.laterStartRaises());
    }

    void whatACrashedRunLeftIsTakenOver()
    {
        QTemporaryDir runtime;
        QVERIFY(leaveDeadSocket(SingleInstance(runtime.path()).socketPath()));
        // The lock of a program that is gone, in QLockFile's own layout.
        QFile lock(runtime.filePath(QStringLiteral("ZireDozever.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadProcessId()) + "\nzire-dozever\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        FirstStart start(runtime.path());
        QCOMPARE(start.claim, SingleInstance::Claim::First);
        QVERIFY(start.laterStartRaises());
    }

    void otherTalkOnTheSocketRaisesNothing()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QLocalSocket stranger;
        stranger.connectToServer(start.first.socketPath());
        QVERIFY(stranger.waitForConnected(PROCESS_WAIT_MS));
        stranger.write("raise the roof\nRAISE\n" + QByteArray(200, 'x'));
        QVERIFY(stranger.waitForBytesWritten(PROCESS_WAIT_MS));
        // The first drops a talker that says too much; a real request on a new line still works.
        QSignalSpy dropped(&stranger, &QLocalSocket::disconnected);
        QVERIFY(dropped.wait(PROCESS_WAIT_MS));
        QCOMPARE(start.raised.size(), 0);
        QVERIFY(start.laterStartRaises());
    }

    void theSocketIsTheUsersAlone()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(start.first.socketPath()).permissions() & others, QFile::Permissions());
    }

    void theProgramStartedAgainHandsOverAndEnds()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QCOMPARE(start.claim, SingleInstance::Claim::First);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Were it to start a window of its own, it would find no BlueZ here.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime.filePath("none"));
        program.setProcessEnvironment(environment);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QStringLiteral(ZD_PROGRAM), {});
        QVERIFY(finished.wait(PROCESS_WAIT_MS));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), QByteArray()); // no run of its own: no link events
        QVERIFY(start.raised.size() == 1 || start.raised.wait(PROCESS_WAIT_MS));
        QCOMPARE(start.raised.size(), 1);
    }

    // What a later start sends reaches the first whole: its paths, however they are spelled.
    void filesAreHandedOver()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QSignalSpy opened(&start.first, &SingleInstance::filesRequested);
        const QStringList files{QStringLiteral("/home/ann/my notes.txt"), QStringLiteral("/home/ann/Ünïcødé 音楽.flac"),
                                QStringLiteral("/home/ann/-rf"), QStringLiteral("/home/ann/line\nbreak\"quoted\".bin")};
        QCOMPARE(claimElsewhere(runtime.path(), files), SingleInstance::Claim::HandedOver);
        QVERIFY(opened.size() == 1 || opened.wait(PROCESS_WAIT_MS));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toStringList(), files);
        QCOMPARE(start.raised.size(), 1);
    }

    void requestsNotOursAreDropped_data()
    {
        QTest::addColumn<QByteArray>("talk");
        QTest::newRow("the old raise") << QByteArray("raise\n");
        QTest::newRow("not JSON") << QByteArray("raise the roof\n");
        QTest::newRow("another version") << QByteArray("{\"version\":2,\"files\":[]}\n");
        QTest::newRow("no version") << QByteArray("{\"files\":[]}\n");
        QTest::newRow("a relative path") << QByteArray("{\"version\":1,\"files\":[\"notes.txt\"]}\n");
        QTest::newRow("a path that is no text") << QByteArray("{\"version\":1,\"files\":[7]}\n");
        QTest::newRow("no end of line in sight") << QByteArray(SingleInstance::MaxRequestBytes + 2, 'x');
    }

    void requestsNotOursAreDropped()
    {
        QFETCH(QByteArray, talk);
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QSignalSpy opened(&start.first, &SingleInstance::filesRequested);
        QLocalSocket stranger;
        stranger.connectToServer(start.first.socketPath());
        QVERIFY(stranger.waitForConnected(PROCESS_WAIT_MS));
        QSignalSpy dropped(&stranger, &QLocalSocket::disconnected);
        stranger.write(talk);
        QVERIFY(dropped.wait(PROCESS_WAIT_MS));
        QCOMPARE(stranger.readAll(), QByteArray()); // no acknowledgement
        QCOMPARE(start.raised.size(), 0);
        QCOMPARE(opened.size(), 0);
        QVERIFY(start.laterStartRaises());
    }

    // A first start that takes the connection but never answers (hung) is not taken for one
    // that took the request.
    void aFirstThatNeverAnswersIsNoHandOver()
    {
        QTemporaryDir runtime;
        QLockFile held(runtime.filePath(QStringLiteral("ZireDozever.lock")));
        QVERIFY(held.tryLock(0));
        QLocalServer hung;
        QVERIFY(hung.listen(SingleInstance(runtime.path()).socketPath()));
        SingleInstance later(runtime.path());
        QCOMPARE(later.claim({QStringLiteral("/home/ann/a.bin")}), SingleInstance::Claim::NoAnswer);
    }

    // The real program, stopped: a second start says so and fails instead of ending as if it had
    // handed over. Let go again, the first quits on SIGTERM and takes its lock and socket along.
    void aStoppedProgramIsToldAboutAndAFailure()
    {
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("ZireDozever.lock"));
        const QString socket = SingleInstance(runtime.path()).socketPath();
        Program first(runtime.path(), {});
        // A generous wait for the program to come up; nothing is timed.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), PROCESS_WAIT_MS);
        QCOMPARE(::kill(pid_t(first.process.processId()), SIGSTOP), 0);

        Program second(runtime.path(), {QStringLiteral("a.bin")});
        QVERIFY(second.ends());
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 1);
        const QByteArray said = second.process.readAllStandardError();
        QVERIFY2(said.contains("ZireDozever is already running but does not answer"), said.constData());

        QCOMPARE(::kill(pid_t(first.process.processId()), SIGCONT), 0);
        QCOMPARE(::kill(pid_t(first.process.processId()), SIGTERM), 0);
        QVERIFY(first.ends());
        QCOMPARE(first.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(!QFileInfo::exists(socket));
    }

    // Files named to a later start, as its caller sees them, reach the running program as paths.
    void theProgramStartedWithFilesHandsThemOver()
    {
        QTemporaryDir runtime;
        FirstStart start(runtime.path());
        QSignalSpy opened(&start.first, &SingleInstance::filesRequested);
        QTemporaryDir caller;
        Program later(runtime.path(),
                      {QStringLiteral("my notes.txt"), QStringLiteral("Ünï 音楽.flac"), QStringLiteral("--"), QStringLiteral("-rf"),
                       QStringLiteral("/elsewhere/x.bin")},
                      caller.path());
        QVERIFY(later.ends());
        QCOMPARE(later.process.exitCode(), 0);
        QCOMPARE(opened.size(), 1);
        const QString here = QDir(caller.path()).canonicalPath();
        QCOMPARE(opened.first().first().toStringList(),
                 (QStringList{here + QStringLiteral("/my notes.txt"), here + QStringLiteral("/Ünï 音楽.flac"), here + QStringLiteral("/-rf"),
                              QStringLiteral("/elsewhere/x.bin")}));
    }

    void bringingToFrontRestoresAMinimisedWindow()
    {
        QWidget window;
        window.showMinimized();
        QVERIFY(window.isMinimized());
        bringToFront(window);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
