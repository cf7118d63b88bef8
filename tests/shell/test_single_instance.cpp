// One running program per user: the first start holds the runtime folder's lock and socket, a
// later one hands over with "raise" and ends (also the real program, started as a process), and
// what a crashed run left behind does not stop the next start.
#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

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
        SingleInstance later(first.socketPath().section(QLatin1Char('/'), 0, -2));
        if (later.claim() != SingleInstance::Claim::HandedOver)
            return false;
        return (raised.size() > before || raised.wait(PROCESS_WAIT_MS)) && raised.size() == before + 1;
    }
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
