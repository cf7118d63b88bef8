// The sound and speech libraries the program loads once its window is up: that they load with
// everything they need from the program, not before the first frame (nor other work that waits
// for it), and that the voice works on as a machine without devices when its library is missing.
#include "core/FirstFrame.h"
#include "core/LateLibrary.h"
#include "startup/StartupAudio.h"
#include "startup/StartupPlayers.h"
#include "voice/LateVoiceDevices.h"
#include "voice/LinuxVoicePlatform.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace zd;

namespace {
// Generous: loading the speech stack from a cold disk; nothing is timed.
constexpr int LoadWaitMs = 60000;
} // namespace

class LateLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs first: nothing in this program has said that a first frame is out.
    void workWaitsForTheFirstFrame()
    {
        // What the program makes of them, so that this test program holds what the real one does.
        const VoicePlatform platform = makeLinuxVoicePlatform();
        const std::unique_ptr<StartupAudio> startupAudio = makeMediaStartupAudio();
        LateLibrary library(QStringLiteral(ZD_STARTUP_SOUND_LIBRARY));
        QObject context;
        std::optional<bool> loaded;
        library.whenLoaded(&context, [&loaded](bool ok) { loaded = ok; });
        int stepsOfAGoneContext = 0;
        {
            QObject gone;
            whenFirstFrameIsOut(&gone, [&stepsOfAGoneContext] { ++stepsOfAGoneContext; });
        }
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!loaded);

        firstFrameIsOut();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.has_value(), LoadWaitMs);
        QVERIFY2(*loaded, qPrintable(library.errorString()));
        QCOMPARE(stepsOfAGoneContext, 0);

        // Once it is out, later work runs in a later turn of the event loop, not inside the call.
        bool ran = false;
        whenFirstFrameIsOut(&context, [&ran] { ran = true; });
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    void eachLibraryLoadsWithItsEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("voice") << QStringLiteral(ZD_VOICE_LIBRARY) << QByteArray(ZD_VOICE_LIBRARY_ENTRY);
        QTest::newRow("start-up sound") << QStringLiteral(ZD_STARTUP_SOUND_LIBRARY) << QByteArray(ZD_STARTUP_SOUND_LIBRARY_ENTRY);
    }
    void eachLibraryLoadsWithItsEntry()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, entry);
        LateLibrary library(name);
        QVERIFY2(library.resolve(entry.constData()), qPrintable(library.errorString()));
        QVERIFY(library.errorString().isEmpty());
    }

    void aMissingLibraryIsSaidAndNotFound()
    {
        LateLibrary library(QStringLiteral("zire-dozever-no-such-library"));
        QVERIFY(!library.resolve("anything"));
        QVERIFY(library.errorString().contains(QStringLiteral("zire-dozever-no-such-library")));
    }

    // No library: no microphone opens, nothing plays or is recognised, and a reply that cannot be
    // spoken still ends, so that the turn goes on.
    void withoutItsLibraryTheVoiceActsAsAMachineWithoutDevices()
    {
        VoiceDevices devices = makeLateVoiceDevices(QStringLiteral("zire-dozever-no-such-library"));
        QVERIFY(!devices.capture->start([](std::span<const float>, int) {}));
        QVERIFY(!devices.player->play(QStringLiteral("/usr/share/sounds/any.wav")));
        QVERIFY(!devices.recognizer->supportsOnDeviceRecognition());
        QVERIFY(!devices.recognizer->startTask(true, [](const RecognitionResult&) {}));
        QSignalSpy spoken(devices.synth.get(), &SpeechSynth::finished);
        devices.synth->say(QStringLiteral("Hello"), 0.5);
        QCOMPARE(spoken.size(), 0); // never inside the call
        QVERIFY(spoken.wait(LoadWaitMs));
        QCOMPARE(spoken.size(), 1);
    }

    // The program itself: once its first frame is out it loads the voice library, whose every
    // symbol it provides.
    void theProgramLoadsTheVoiceLibraryAfterItsFirstFrame()
    {
        QTemporaryDir runtime;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/none"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zd.modules.debug=true;zd.startup.debug=true"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(ZD_PROGRAM));
        QByteArray said;
        const QRegularExpression loadedLine(QStringLiteral("zd.modules: loaded \\S*/" ZD_VOICE_LIBRARY "\\.so\n"));
        const auto loadedAt = [&said, &loadedLine] { return int(QString::fromUtf8(said).indexOf(loadedLine)); };
        QDeadlineTimer deadline(LoadWaitMs);
        while (loadedAt() < 0 && program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            program.waitForReadyRead(100);
            said += program.readAllStandardError();
            program.readAllStandardOutput();
        }
        QVERIFY2(loadedAt() >= 0, said.constData());
        QVERIFY2(QString::fromUtf8(said).indexOf(QStringLiteral("first start-up frame painted")) < loadedAt(), said.constData());
        QVERIFY2(!said.contains("could not load"), said.constData());
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(LoadWaitMs));
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(LateLibrariesTest)
#include "test_late_libraries.moc"
