// The real program, asked to end by a signal (Ctrl-C in its terminal, SIGTERM from a session
// ending, SIGHUP from a closed terminal), quits as closing its window does: it stops scanning on
// the puck simulator's BlueZ, lets go of a puck it is connected to, ends with status 0, takes its
// lock and socket along and leaves its run log complete.
#include "BluezRig.h"

#include "shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zd;

namespace {

// Long enough for the program to start under the sanitizers; only a broken quit reaches it.
constexpr int PROCESS_WAIT_MS = 60000;

bool logHas(BluezRig& rig, const QString& line)
{
    return rig.simLog().contains(QStringLiteral("[sim] ") + line);
}

// The program in a runtime folder of its own, on the rig's bus, its logs kept in that folder.
void startProgram(QProcess& program, const QTemporaryDir& runtime, const BluezRig& rig, const QString& display = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), rig.busAddress());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), runtime.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        // On a real X server the keyboard map is read by libxkbcommon-x11, whose strndup of a
        // name not ending in a NUL trips the sanitizers' strict string checks (the library's
        // read, not this program's).
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZD_PROGRAM), {});
}

void quitBySignal(QProcess& program, int signal)
{
    QSignalSpy finished(&program, &QProcess::finished);
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(finished.wait(PROCESS_WAIT_MS));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void addSignalRows()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

} // namespace

class QuitSignalsTest : public QObject {
    Q_OBJECT
    BluezRig rig;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(rig.startBus(&why), qPrintable(why));
    }

    void init() { QVERIFY(rig.startSim({QStringLiteral("--puck"), QStringLiteral("-52:Zuve Puck Pearl")})); }
    void cleanup() { rig.stopSim(); }

    void aSignalQuitsAsClosingTheWindowDoes_data() { addSignalRows(); }

    void aSignalQuitsAsClosingTheWindowDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("ZireDozever.lock"));
        const QString socket = SingleInstance(runtime.path()).socketPath();
        QProcess program;
        startProgram(program, runtime, rig);

        // Generous waits for a real program to come up; nothing is timed.
        QTRY_VERIFY_WITH_TIMEOUT(logHas(rig, QStringLiteral("StartDiscovery")), PROCESS_WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), PROCESS_WAIT_MS);
        QVERIFY(QFileInfo::exists(lock));
        QVERIFY(!logHas(rig, QStringLiteral("StopDiscovery")));

        quitBySignal(program, signal);
        if (QTest::currentTestFailed())
            return;
        // The discovery it started is stopped; BlueZ heard that before the program ended.
        QTRY_VERIFY_WITH_TIMEOUT(logHas(rig, QStringLiteral("StopDiscovery")), PROCESS_WAIT_MS);
        QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(!QFileInfo::exists(socket));
        // The run's log holds every event line the program wrote, up to its last.
        const QByteArray events = program.readAllStandardOutput();
        QVERIFY(events.startsWith("[BT] "));
        const QDir logs(runtime.filePath(QStringLiteral("state/ZireDozever/logs")));
        const QStringList runs = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
        QCOMPARE(runs.size(), 1);
        QFile log(logs.filePath(runs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), events);
    }

    // Connecting takes a user's pick on the start-up screen, so this one runs the program on an X
    // server of its own and clicks the first puck's card until the puck hears the connect.
    void aSignalLetsGoOfTheConnectedPuck_data() { addSignalRows(); }
    void aSignalLetsGoOfTheConnectedPuck()
    {
        QFETCH(int, signal);
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb and xdotool (scripts/setup installs them)");
        ChildProcess server;
        // It names the display it took on standard output once it serves.
        QVERIFY(server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                    QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp")}));
        static const QRegularExpression displayNumber(QStringLiteral("^(\\d+)$"), QRegularExpression::MultilineOption);
        QRegularExpressionMatch served;
        QTRY_VERIFY_WITH_TIMEOUT((served = displayNumber.match(server.output())).hasMatch(), PROCESS_WAIT_MS);
        const QString display = QLatin1Char(':') + served.captured(1);

        QTemporaryDir runtime;
        QProcess program;
        startProgram(program, runtime, rig, display);
        QVERIFY(program.waitForStarted(PROCESS_WAIT_MS));
        const auto xdotoolRun = [&](const QStringList& arguments) {
            QProcess run;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), display);
            run.setProcessEnvironment(environment);
            run.start(xdotool, arguments);
            run.waitForFinished(PROCESS_WAIT_MS);
            return QString::fromUtf8(run.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
        };
        const auto clickFirstCard = [&] {
            const QString window = xdotoolRun({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(program.processId())});
            // The window sits at the screen's corner; the first card is at the top of its middle.
            if (!window.isEmpty())
                xdotoolRun({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("640"),
                            QStringLiteral("60"), QStringLiteral("click"), QStringLiteral("1")});
        };
        const QString connect = QStringLiteral("Connect ") + BluezRig::devicePath(1);
        const QString disconnect = QStringLiteral("Disconnect ") + BluezRig::devicePath(1);
        // The cards appear once the start-up screen has searched a while; until then a click does
        // nothing, so it clicks now and then until the puck hears the connect.
        QDeadlineTimer patience(PROCESS_WAIT_MS);
        while (!logHas(rig, connect) && !patience.hasExpired()) {
            clickFirstCard();
            QTest::qWaitFor([&] { return logHas(rig, connect); }, 500);
        }
        QVERIFY2(logHas(rig, connect), qPrintable(rig.simLog().join(QLatin1Char('\n'))));
        QVERIFY(!logHas(rig, disconnect));

        quitBySignal(program, signal);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(logHas(rig, disconnect), PROCESS_WAIT_MS);
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "test_quit_signals.moc"
