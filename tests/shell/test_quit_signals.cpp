// The real program, asked to end by a signal (Ctrl-C in its terminal, SIGTERM from a session
// ending, SIGHUP from a closed terminal), quits as closing its window does: it stops scanning on
// the puck simulator's BlueZ, ends with status 0, takes its lock and socket along and leaves its
// run log complete.
#include "BluezRig.h"

#include "shell/SingleInstance.h"

#include <QProcess>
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

    void aSignalQuitsAsClosingTheWindowDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aSignalQuitsAsClosingTheWindowDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("ZireDozever.lock"));
        const QString socket = SingleInstance(runtime.path()).socketPath();
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), rig.busAddress());
        // Its run log stays in the test's folder.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), runtime.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(environment);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QStringLiteral(ZD_PROGRAM), {});

        // Generous waits for a real program to come up; nothing is timed.
        QTRY_VERIFY_WITH_TIMEOUT(logHas(rig, QStringLiteral("StartDiscovery")), PROCESS_WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), PROCESS_WAIT_MS);
        QVERIFY(QFileInfo::exists(lock));
        QVERIFY(!logHas(rig, QStringLiteral("StopDiscovery")));

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(finished.wait(PROCESS_WAIT_MS));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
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
};

QTEST_MAIN(QuitSignalsTest)
#include "test_quit_signals.moc"
