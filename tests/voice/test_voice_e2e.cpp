// A conversation end to end: the window's state routes the link's replies to the voice manager,
// an utterance reaches a simulated puck as its question, and the puck's answer comes back as text
// (spoken when the answer time runs out) or as its spoken MP3 clip (played at once, then listening
// resumes); the lock closes the microphone, stops the answer playing and drops the one that comes
// while locked. The microphone, recogniser, player and speech engine are scripted; the link is real.
#include "LinkFixture.h"
#include "ScriptedVoice.h"

#include "shell/ShellState.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zd;

class VoiceEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void conversationWithTheSimulatedPuck_data();
    void conversationWithTheSimulatedPuck();
    void lockKeepsItsPromiseThroughTheShell();
};

void VoiceEndToEndTest::conversationWithTheSimulatedPuck_data()
{
    QTest::addColumn<bool>("replyAudio");
    QTest::newRow("text reply") << false;
    QTest::newRow("spoken reply") << true;
}

void VoiceEndToEndTest::conversationWithTheSimulatedPuck()
{
    QFETCH(bool, replyAudio);
    LinkFixture link;
    auto& device = link.world.addPuck(QStringLiteral("Pearl"), -50);
    sim::SimPuck& puck = link.world.puck(device.id);
    if (replyAudio)
        puck.replyAudio = sim::SimPuck::sampleReplyClip();
    QTemporaryDir replies;
    scripted::Platform platform;
    platform.replyFolder = replies.path();
    VoiceManager voice(link.clock, platform.make());
    link.connectTo(device);
    ShellState shell(*link.bt, voice);
    shell.firstDisplay();
    QCOMPARE(voice.permState(), ZuvePermState::Granted);
    shell.startupDone();
    QVERIFY(voice.listening());

    platform.recognizer->partial(QStringLiteral("what time is it"));
    link.clock.advance(VoiceManager::SilenceTimeout);
    QVERIFY(voice.speaking());
    link.clock.advance(3.0);
    QCOMPARE(puck.questions(), QStringList{QStringLiteral("what time is it")});
    QVERIFY(!voice.replyText().isEmpty());

    if (replyAudio) {
        QVERIFY(puck.replyAudio.size() > 1000);
        QCOMPARE(platform.player->playedBytes, QList<QByteArray>{puck.replyAudio});
        QVERIFY(voice.speaking());
        platform.player->finish();
        QVERIFY(voice.listening());
        link.clock.advance(VoiceManager::AnswerTimeout);
        QVERIFY(platform.synth->said.isEmpty());
        QVERIFY(voice.listening());
        return;
    }
    link.clock.advance(VoiceManager::AnswerTimeout - 3.0 - 0.01);
    QVERIFY(platform.synth->said.isEmpty());
    link.clock.advance(0.02);
    QCOMPARE(platform.synth->said, QStringList{voice.replyText()});
    platform.synth->finish();
    QVERIFY(voice.listening());
}

void VoiceEndToEndTest::lockKeepsItsPromiseThroughTheShell()
{
    LinkFixture link;
    auto& device = link.world.addPuck(QStringLiteral("Pearl"), -50);
    sim::SimPuck& puck = link.world.puck(device.id);
    puck.replyAudio = sim::SimPuck::sampleReplyClip();
    QTemporaryDir replies;
    scripted::Platform platform;
    platform.replyFolder = replies.path();
    VoiceManager voice(link.clock, platform.make());
    link.connectTo(device);
    ShellState shell(*link.bt, voice);
    shell.firstDisplay();
    shell.startupDone();
    QVERIFY(platform.capture->open);

    // An answer is playing when the user locks: it stops, and the microphone is closed.
    platform.recognizer->partial(QStringLiteral("first question"));
    link.clock.advance(VoiceManager::SilenceTimeout + 3.0);
    QCOMPARE(platform.player->played.size(), 1);
    QVERIFY(platform.player->playing);
    shell.lockPressed();
    QVERIFY(!platform.player->playing);
    QVERIFY(!platform.capture->open);
    QCOMPARE(platform.capture->stops, 1);
    shell.unlocked();
    QVERIFY(platform.capture->open);
    QCOMPARE(platform.capture->starts, 2);
    QVERIFY(voice.listening());

    // Locked while the next answer is on its way: when it comes, it is not played.
    puck.replyDelay = 5.0;
    platform.recognizer->partial(QStringLiteral("second question"));
    link.clock.advance(VoiceManager::SilenceTimeout);
    shell.lockPressed();
    link.clock.advance(8.0);
    QCOMPARE(puck.questions().size(), 2);
    QCOMPARE(platform.player->played.size(), 1);
    QVERIFY(!platform.capture->open);
    shell.unlocked();
    QVERIFY(platform.capture->open);
    QVERIFY(voice.listening());
    link.clock.advance(VoiceManager::AnswerTimeout);
    QCOMPARE(platform.player->played.size(), 1);
    QVERIFY(platform.synth->said.isEmpty());
}

QTEST_MAIN(VoiceEndToEndTest)
#include "test_voice_e2e.moc"
