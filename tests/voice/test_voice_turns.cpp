// The voice manager's turns on the virtual clock with a scripted platform: the permission flow,
// activation, the silence timer, sending an utterance and handling its answer, acknowledgements,
// the fallback speech, locking, the microphone missing, switched off and tried again, the
// recogniser's one retry and the level meter.
#include "LinkFixture.h"
#include "ScriptedVoice.h"

#include "voice/VoiceManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

using namespace zd;
using Status = AuthStatus;

// Registering these enums with Qt's meta-type system is what lets QTest::addColumn and QFETCH
// carry them as data columns in the _data slots below.
Q_DECLARE_METATYPE(zd::AuthStatus)
Q_DECLARE_METATYPE(zd::ZuvePermState)
Q_DECLARE_METATYPE(zd::MicState)

namespace {

// A voice manager on a scripted platform, over a link to one simulated puck that is connected
// only when a test asks for it.
struct Voice {
    // Supplies the virtual clock that the manager runs on; every timer in these tests fires only
    // when a test advances or settles link.clock.
    LinkFixture link;
    // The scripted microphone, recogniser, player, speech engine and authority. Tests keep
    // reaching them through this object after make() has built the manager's platform, so their
    // counters and controls show what the manager did.
    scripted::Platform platform;
    // Reply clips are written here; the folder and whatever is in it are removed when the fixture
    // is destroyed.
    QTemporaryDir replies;
    // Held by pointer so it can be built in the constructor body, after the reply folder has been
    // set on the platform.
    std::unique_ptr<VoiceManager> voice;

    // The setup order is reply folder, manager, link start, then the bt pointer. Tests that never
    // call connectPuck still run with a started link that has no puck on it.
    Voice()
    {
        // Set before make(), so the very first reply clip already lands in the temporary folder.
        platform.replyFolder = replies.path();
        voice = std::make_unique<VoiceManager>(link.clock, platform.make());
        // Fixes the manager's choice so the acknowledgement is predictable: with 2,
        // unansweredUtteranceWithoutALinkIsAcknowledged expects sounds/zuve_ack3.wav to be played.
        voice->pick = [](int) { return 2; };
        link.start();
        // The manager only gets a raw pointer; the link keeps ownership, which is why the manager
        // is released before the link when the fixture is destroyed.
        voice->bt = link.bt.get();
    }
    // Resets the manager explicitly, so it is gone while the link, platform and reply folder it
    // refers to still exist.
    ~Voice() { voice.reset(); }

    // Lets tests write v->listening() and similar calls straight on the manager.
    VoiceManager* operator->() { return voice.get(); }
    // The scripted recogniser records one task per turn; tests read tasks, last() and its flags
    // through this.
    scripted::Recognizer& recognizer() { return *platform.recognizer; }

    // Permissions granted, the engine running and the first turn open.
    void listen()
    {
        // The scripted authority's defaults let this reach listening with no answer to wait for,
        // unlike the permission tests that set NotDetermined first.
        voice->requestPermissionsEarly();
        // false skips the greeting, so no sound is played and the first turn opens at once.
        voice->activate(false);
        QVERIFY(voice->listening());
    }

    // Connects the puck and routes its replies as the window does.
    sim::SimPuck& connectPuck()
    {
        auto& device = link.world.addPuck(QStringLiteral("Pearl"), -50);
        link.connectTo(device);
        // These two hooks stand in for the window's routing. answerWithinTheTimeout sets
        // onZuveReply back to nullptr to model a reply whose text never reaches the manager.
        link.bt->onZuveReply = [this](const QString& text) { voice->setReplyText(text); };
        link.bt->onZuveVoice = [this](const QByteArray& clip) { voice->playVoiceData(clip); };
        // Returned so a test can set replyAudio or replyDelay before the question and read
        // questions() afterwards.
        return link.world.puck(device.id);
    }

    // Says `text` (as one partial result) and lets the silence end the utterance.
    void utter(const QString& text)
    {
        recognizer().partial(text);
        // Advancing by exactly SilenceTimeout is enough: utter's callers expect the turn to have
        // ended, while silenceEndsTheUtteranceAfterTheLastPartial shows 0.01 less still listening.
        link.clock.advance(VoiceManager::SilenceTimeout);
    }
};

} // namespace

// Each private slot is run by QTest; a slot with a _data twin runs once per row that the twin
// adds.
class VoiceTurnsTest : public QObject {
    Q_OBJECT

private slots:
    void permissionFlowEndsInTheAuthoritysAnswer_data();
    void permissionFlowEndsInTheAuthoritysAnswer();
    void secondEarlyRequestDoesNothing();
    void activationDuringThePermissionFlowWaitsForIt_data();
    void activationDuringThePermissionFlowWaitsForIt();
    void activationAsksForPermissionsItselfWithoutChangingTheGateState();
    void recheckFollowsTheSettings_data();
    void recheckFollowsTheSettings();
    void failedMicrophoneShowsUnavailableUntilALaterStart();
    void missingMicrophoneIsTriedAgain_data();
    void missingMicrophoneIsTriedAgain();
    void inputChangesWhileTheMicrophoneCannotBeWantedOpenNothing_data();
    void inputChangesWhileTheMicrophoneCannotBeWantedOpenNothing();
    void switchingTheVoiceOffClosesTheMicrophone();
    void lockClosesTheMicrophoneAndUnlockReopensIt_data();
    void lockClosesTheMicrophoneAndUnlockReopensIt();
    void lockStopsWhatIsPlaying_data();
    void lockStopsWhatIsPlaying();
    void silenceEndsTheUtteranceAfterTheLastPartial_data();
    void silenceEndsTheUtteranceAfterTheLastPartial();
    void blankTranscriptStartsANewTurnSilently();
    void unansweredUtteranceWithoutALinkIsAcknowledged_data();
    void unansweredUtteranceWithoutALinkIsAcknowledged();
    void answerWithinTheTimeout_data();
    void answerWithinTheTimeout();
    void lockDuringAnAnswerSilencesItForGood();
    void answerArrivingWhileLockedIsDropped_data();
    void answerArrivingWhileLockedIsDropped();
    void eachReplyReplacesTheLastOne();
    void replyAudioThatCannotBeWrittenGoesBackToListening();
    void onDeviceFailureRetriesOnceWithoutIt_data();
    void onDeviceFailureRetriesOnceWithoutIt();
    void resultsOfAnEndedTurnAreIgnored();
    void levelFollowsTheMicrophoneOnlyWhileListening();
    void levelOfABuffer_data();
    void levelOfABuffer();
};

// Each row gives the stored statuses, the answers the scripted authority will give if it is asked,
// how many requests of each kind must be made, and the resulting gate state.
void VoiceTurnsTest::permissionFlowEndsInTheAuthoritysAnswer_data()
{
    QTest::addColumn<Status>("mic");
    QTest::addColumn<Status>("speech");
    QTest::addColumn<bool>("micAnswer");        // when the microphone is asked for
    QTest::addColumn<Status>("speechAnswer");   // when speech recognition is asked for
    QTest::addColumn<int>("micRequests");
    QTest::addColumn<int>("speechRequests");
    QTest::addColumn<ZuvePermState>("state");

    // Short names keep each row on one line. Rows show that a decided microphone refusal or
    // restriction ends the flow without asking anything, and a refused microphone means speech is
    // never asked (speechRequests 0).
    const auto A = Status::Authorized, N = Status::NotDetermined, D = Status::Denied, R = Status::Restricted;
    QTest::newRow("both granted before") << A << A << true << A << 0 << 0 << ZuvePermState::Granted;
    QTest::newRow("microphone asked, granted") << N << A << true << A << 1 << 0 << ZuvePermState::Granted;
    QTest::newRow("microphone asked, refused") << N << N << false << A << 1 << 0 << ZuvePermState::Denied;
    QTest::newRow("both asked, granted") << N << N << true << A << 1 << 1 << ZuvePermState::Granted;
    QTest::newRow("speech asked, refused") << A << N << true << D << 0 << 1 << ZuvePermState::Denied;
    QTest::newRow("speech asked, restricted") << A << N << true << R << 0 << 1 << ZuvePermState::Denied;
    QTest::newRow("microphone denied before") << D << A << true << A << 0 << 0 << ZuvePermState::Denied;
    QTest::newRow("microphone restricted") << R << N << true << A << 0 << 0 << ZuvePermState::Denied;
    QTest::newRow("speech denied before") << A << D << true << A << 0 << 0 << ZuvePermState::Denied;
}

void VoiceTurnsTest::permissionFlowEndsInTheAuthoritysAnswer()
{
    QFETCH(Status, mic);
    QFETCH(Status, speech);
    QFETCH(bool, micAnswer);
    QFETCH(Status, speechAnswer);
    QFETCH(int, micRequests);
    QFETCH(int, speechRequests);
    QFETCH(ZuvePermState, state);

    Voice v;
    auto& authority = *v.platform.authority;
    authority.mic = mic;
    authority.speechStatus = speech;
    // Before any request the gate state is Unknown.
    QCOMPARE(v->permState(), ZuvePermState::Unknown);
    v->requestPermissionsEarly();
    // A request is pending only when the stored status was NotDetermined; rows with a decided
    // status skip this block and keep zero requests.
    if (authority.pendingMic) {
        QCOMPARE(v->permState(), ZuvePermState::Requesting);
        authority.answerMic(micAnswer);
        // The answer takes effect only once the clock has been settled, so the state is read after
        // that.
        v.link.clock.settle();
    }
    // Speech is asked only after the microphone answer has been handled, so this block follows the
    // microphone one.
    if (authority.pendingSpeech) {
        QCOMPARE(v->permState(), ZuvePermState::Requesting);
        authority.answerSpeech(speechAnswer);
        v.link.clock.settle();
    }
    QCOMPARE(v->permState(), state);
    QCOMPARE(authority.micRequests, micRequests);
    QCOMPARE(authority.speechRequests, speechRequests);
    // The early flow only decides the gate: nothing listens before activation.
    QVERIFY(!v->listening());
    QCOMPARE(v.platform.capture->starts, 0);
}

void VoiceTurnsTest::secondEarlyRequestDoesNothing()
{
    Voice v;
    v.platform.authority->mic = Status::NotDetermined;
    v->requestPermissionsEarly();
    // A second early request while the first is still pending makes no new request.
    v->requestPermissionsEarly();
    QCOMPARE(v.platform.authority->micRequests, 1);
    v.platform.authority->answerMic(false);
    v.link.clock.settle();
    QCOMPARE(v->permState(), ZuvePermState::Denied);
    // After a refusal an early request is not made again; only recheckPermissions reads the
    // settings anew.
    v->requestPermissionsEarly();
    QCOMPARE(v.platform.authority->micRequests, 1);
    QCOMPARE(v->permState(), ZuvePermState::Denied);
}

void VoiceTurnsTest::activationDuringThePermissionFlowWaitsForIt_data()
{
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("greet");
    QTest::newRow("granted, greeting") << true << true;
    QTest::newRow("granted, no greeting") << true << false;
    QTest::newRow("refused") << false << true;
}

void VoiceTurnsTest::activationDuringThePermissionFlowWaitsForIt()
{
    QFETCH(bool, granted);
    QFETCH(bool, greet);
    Voice v;
    v.platform.authority->mic = Status::NotDetermined;
    v->requestPermissionsEarly();
    // Activating while the microphone request is pending must wait: no capture start and no
    // listening until the answer comes.
    v->activate(greet);
    QVERIFY(!v->listening());
    QCOMPARE(v.platform.capture->starts, 0);
    v.platform.authority->answerMic(granted);
    v.link.clock.settle();
    if (!granted) {
        // A refusal leaves a hint in the transcript instead of opening a turn.
        QCOMPARE(v->transcript(), VoiceTexts::permissionHint());
        QVERIFY(!v->listening());
        QCOMPARE(v.platform.capture->starts, 0);
        return;
    }
    QCOMPARE(v.platform.capture->starts, 1);
    if (greet) {
        // With a greeting the manager is speaking rather than listening until the player reports
        // the end of the sound.
        QCOMPARE(v.platform.player->played, QStringList{QStringLiteral("sounds/zuve_greeting.wav")});
        QVERIFY(v->speaking());
        QVERIFY(!v->listening());
        v.platform.player->finish();
    }
    QVERIFY(v->listening());
    // The greeting comes once per run.
    v->lock();
    v->setLocked(false);
    v->activate(true);
    QCOMPARE(v.platform.player->played.size(), greet ? 1 : 0);
    QVERIFY(v->listening());
}

void VoiceTurnsTest::activationAsksForPermissionsItselfWithoutChangingTheGateState()
{
    Voice v;
    v.platform.authority->mic = Status::NotDetermined;
    // activate() asks for the microphone itself when nothing has asked before.
    v->activate(false);
    QCOMPARE(v.platform.authority->micRequests, 1);
    v.platform.authority->answerMic(true);
    v.link.clock.settle();
    QVERIFY(v->listening());
    // Listening began, yet the gate state set by the early flow is still Unknown.
    QCOMPARE(v->permState(), ZuvePermState::Unknown);
    // The flow has been started, so the early request has nothing left to do.
    v->requestPermissionsEarly();
    QCOMPARE(v.platform.authority->micRequests, 1);
}

void VoiceTurnsTest::recheckFollowsTheSettings_data()
{
    QTest::addColumn<Status>("mic");
    QTest::addColumn<Status>("speech");
    QTest::addColumn<bool>("requestedBefore");
    QTest::addColumn<ZuvePermState>("state");
    QTest::addColumn<int>("micRequests");
    const auto A = Status::Authorized, N = Status::NotDetermined, D = Status::Denied, R = Status::Restricted;
    QTest::newRow("both enabled") << A << A << true << ZuvePermState::Granted << 0;
    QTest::newRow("microphone still denied") << D << A << true << ZuvePermState::Denied << 0;
    QTest::newRow("speech restricted") << A << R << true << ZuvePermState::Denied << 0;
    // Never asked and still undecided: the recheck asks, so the state is Requesting with one
    // request.
    QTest::newRow("undecided, never asked: asks") << N << A << false << ZuvePermState::Requesting << 1;
    // Undecided but already asked once counts as Denied, and the recheck does not ask again.
    QTest::newRow("undecided, asked before") << N << N << true << ZuvePermState::Denied << 0;
}

void VoiceTurnsTest::recheckFollowsTheSettings()
{
    QFETCH(Status, mic);
    QFETCH(Status, speech);
    QFETCH(bool, requestedBefore);
    QFETCH(ZuvePermState, state);
    QFETCH(int, micRequests);
    Voice v;
    auto& authority = *v.platform.authority;
    // With the microphone stored as Denied the early request decides without asking, which keeps
    // micRequests at zero in every row.
    if (requestedBefore) {
        // The user refused at first.
        authority.mic = Status::Denied;
        v->requestPermissionsEarly();
        QCOMPARE(v->permState(), ZuvePermState::Denied);
    }
    authority.mic = mic;
    authority.speechStatus = speech;
    v->recheckPermissions();
    QCOMPARE(v->permState(), state);
    QCOMPARE(authority.micRequests, micRequests);
    if (state == ZuvePermState::Granted) {
        // A grant found by the recheck lets activation listen.
        v->activate(false);
        QVERIFY(v->listening());
    }
}

void VoiceTurnsTest::failedMicrophoneShowsUnavailableUntilALaterStart()
{
    Voice v;
    // The scripted capture is told to fail when it is started.
    v.platform.capture->opens = false;
    v->requestPermissionsEarly();
    v->activate(false);
    QCOMPARE(v->transcript(), VoiceTexts::microphoneUnavailable());
    QVERIFY(!v->listening());
    // No recognition task is created while the microphone could not be opened.
    QVERIFY(v.recognizer().tasks.empty());
    v.platform.capture->opens = true;
    // A later activate tries the microphone again (second start) and clears the unavailable
    // message from the transcript.
    v->activate(false);
    QCOMPARE(v.platform.capture->starts, 2);
    QVERIFY(v->listening());
    QCOMPARE(v->transcript(), QString());
    // Once running, activating again does not open it again.
    v->activate(false);
    QCOMPARE(v.platform.capture->starts, 2);
}

void VoiceTurnsTest::missingMicrophoneIsTriedAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the user turns the voice off and on") << "switch";
    QTest::newRow("the system's default input changes") << "inputs";
}

void VoiceTurnsTest::missingMicrophoneIsTriedAgain()
{
    QFETCH(QString, how);
    Voice v;
    auto& capture = *v.platform.capture;
    capture.opens = false;
    // Counts micStateChanged so the test can check that the first failure emits exactly one
    // change.
    QSignalSpy changes(v.voice.get(), &VoiceManager::micStateChanged);
    v->requestPermissionsEarly();
    v->activate(false);
    QCOMPARE(v->micState(), MicState::Missing);
    QVERIFY(!v->listening());
    QCOMPARE(changes.size(), 1);
    // Still nothing there: tried, and still missing.
    if (how == u"inputs")
        capture.changeInputs(false);
    else {
        v->setVoiceOn(false);
        // Switched off, the pill reads Off rather than Missing.
        QCOMPARE(v->micState(), MicState::Off);
        v->setVoiceOn(true);
    }
    QCOMPARE(capture.starts, 2);
    QCOMPARE(v->micState(), MicState::Missing);
    QVERIFY(!v->listening());

    // A microphone is plugged in.
    if (how == u"inputs")
        capture.changeInputs(true);
    else {
        capture.opens = true;
        v->setVoiceOn(false);
        v->setVoiceOn(true);
    }
    // The third start succeeds and the turn opens with an empty transcript.
    QCOMPARE(capture.starts, 3);
    QVERIFY(capture.open);
    QCOMPARE(v->micState(), MicState::Ready);
    QVERIFY(v->listening());
    QCOMPARE(v->transcript(), QString());
    // A partial from the recogniser now reaches the transcript, so the reopened turn is live.
    v.recognizer().partial(QStringLiteral("hello"));
    QCOMPARE(v->transcript(), QStringLiteral("hello"));

    // Unplugged again: the system's new default cannot be opened, and the pill says so.
    capture.changeInputs(false);
    QCOMPARE(v->micState(), MicState::Missing);
    QVERIFY(!v->listening());
}

void VoiceTurnsTest::inputChangesWhileTheMicrophoneCannotBeWantedOpenNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("before activation") << "inactive";
    QTest::newRow("locked") << "locked";
    QTest::newRow("voice switched off") << "off";
}

void VoiceTurnsTest::inputChangesWhileTheMicrophoneCannotBeWantedOpenNothing()
{
    QFETCH(QString, state);
    Voice v;
    auto& capture = *v.platform.capture;
    capture.opens = false;
    v->requestPermissionsEarly();
    // Each row leaves the manager in one state in which the microphone is not wanted: never
    // activated, locked after activation, or voice switched off.
    if (state != u"inactive")
        v->activate(false);
    if (state == u"locked")
        v->lock();
    if (state == u"off")
        v->setVoiceOn(false);
    const int starts = capture.starts;
    capture.changeInputs(true);
    // The input change must not start capture in any of those states; the count taken just before
    // stays the same.
    QCOMPARE(capture.starts, starts);
    QVERIFY(!capture.open);
    QVERIFY(!v->listening());
}

void VoiceTurnsTest::switchingTheVoiceOffClosesTheMicrophone()
{
    Voice v;
    auto& capture = *v.platform.capture;
    v.listen();
    // A partial has re-armed the silence timer before the voice is switched off.
    v.recognizer().partial(QStringLiteral("half a sent"));
    v->setVoiceOn(false);
    QVERIFY(!capture.open);
    // Switching off stops capture once and ends the turn.
    QCOMPARE(capture.stops, 1);
    QVERIFY(!v->listening());
    QCOMPARE(v->micState(), MicState::Off);
    // The half-heard utterance is not sent when its silence would have run out.
    v.link.clock.advance(VoiceManager::SilenceTimeout * 2);
    QVERIFY(v.platform.player->played.isEmpty());
    // Activating (after the start-up, or an unlock) leaves it off.
    v->activate(false);
    QVERIFY(!capture.open);
    QVERIFY(!v->listening());
    // Only switching the voice back on reopens the microphone and starts a turn.
    v->setVoiceOn(true);
    QVERIFY(capture.open);
    QVERIFY(v->listening());
    QCOMPARE(v->micState(), MicState::Ready);
}

void VoiceTurnsTest::lockClosesTheMicrophoneAndUnlockReopensIt_data()
{
    QTest::addColumn<bool>("voiceOn");
    QTest::newRow("voice on") << true;
    QTest::newRow("voice switched off") << false;
}

void VoiceTurnsTest::lockClosesTheMicrophoneAndUnlockReopensIt()
{
    QFETCH(bool, voiceOn);
    Voice v;
    auto& capture = *v.platform.capture;
    v.listen();
    // With true this changes nothing; with false the microphone is already closed before the lock.
    v->setVoiceOn(voiceOn);
    v->lock();
    QVERIFY(!capture.open);
    // stops is 1 in both rows: switching off closed capture first, and the lock does not count a
    // second stop on a microphone already closed.
    QCOMPARE(capture.stops, 1);
    QVERIFY(!v->listening());
    // The level meter is zeroed on lock.
    QCOMPARE(v->level(), 0.0);
    // The shell unlocks as the lock screen's button asks.
    v->setLocked(false);
    v->activate(false);
    QCOMPARE(capture.open, voiceOn);
    QCOMPARE(v->listening(), voiceOn);
    // Unlock followed by activate reopens capture only when the voice is on: two starts then,
    // otherwise still the first one.
    QCOMPARE(capture.starts, voiceOn ? 2 : 1);
}

void VoiceTurnsTest::lockStopsWhatIsPlaying_data()
{
    QTest::addColumn<bool>("clip");
    QTest::newRow("a reply clip") << true;
    QTest::newRow("a spoken text answer") << false;
}

void VoiceTurnsTest::lockStopsWhatIsPlaying()
{
    QFETCH(bool, clip);
    Voice v;
    v.listen();
    // A clip goes to the player and a text reply to the speech engine; the check below covers
    // whichever of them is in use.
    if (clip)
        v->playVoiceData(QByteArray("ID3 an answer"));
    else
        v->speakReply(QStringLiteral("Here is the answer."));
    QVERIFY(clip ? v.platform.player->playing : v.platform.synth->speaking);
    // The lock stops both the player and the speech engine and leaves the speaking state.
    v->lock();
    QVERIFY(!v.platform.player->playing);
    QVERIFY(!v.platform.synth->speaking);
    QVERIFY(!v->speaking());
    // Nothing starts speaking while locked either.
    v->speakReply(QStringLiteral("late"));
    // For the text row the one entry is the answer spoken before the lock; "late" is not added in
    // either row.
    QCOMPARE(v.platform.synth->said.size(), clip ? 0 : 1);
    QVERIFY(!v.platform.synth->speaking);
}

void VoiceTurnsTest::silenceEndsTheUtteranceAfterTheLastPartial_data()
{
    QTest::addColumn<QList<double>>("partials"); // seconds after the turn opened
    QTest::newRow("one partial") << QList<double>{0.4};
    QTest::newRow("speaking on re-arms the timer") << QList<double>{0.2, 1.0, 2.1, 3.3};
    QTest::newRow("a pause just short of the timeout") << QList<double>{0.5, 1.79};
}

void VoiceTurnsTest::silenceEndsTheUtteranceAfterTheLastPartial()
{
    QFETCH(QList<double>, partials);
    Voice v;
    v.listen();
    double now = 0;
    // Each entry is an absolute time since the turn opened; the clock is moved by the gap from the
    // previous partial. Every gap, such as 1.29 s in the last row, must be under SilenceTimeout
    // for the turn to still be listening.
    for (double at : partials) {
        v.link.clock.advance(at - now);
        now = at;
        QVERIFY2(v->listening(), "the utterance ended before the user fell silent");
        v.recognizer().partial(QStringLiteral("what time is it"));
    }
    // The timer counts from the last partial: 0.01 s short of it the turn is still open and
    // nothing has been played.
    v.link.clock.advance(VoiceManager::SilenceTimeout - 0.01);
    QVERIFY(v->listening());
    QVERIFY(v.platform.player->played.isEmpty());
    // 0.01 s past the timeout the turn has ended.
    v.link.clock.advance(0.02);
    QVERIFY(!v->listening());
    // The recognition task is both ended and cancelled when silence closes the turn.
    QVERIFY(v.recognizer().last().ended);
    QVERIFY(v.recognizer().last().cancelled);
    // No puck: the utterance is acknowledged.
    QCOMPARE(v.platform.player->played.size(), 1);
}

void VoiceTurnsTest::blankTranscriptStartsANewTurnSilently()
{
    Voice v;
    sim::SimPuck& puck = v.connectPuck();
    v.listen();
    // Whitespace alone counts as a blank transcript.
    v.utter(QStringLiteral("  \n\t "));
    QVERIFY(v->listening());
    QVERIFY(!v->speaking());
    // Two tasks: the blank turn was closed and a new one opened at once, without a sound, speech
    // or question to the puck.
    QCOMPARE(v.recognizer().tasks.size(), size_t(2));
    QVERIFY(v.platform.player->played.isEmpty());
    QVERIFY(v.platform.synth->said.isEmpty());
    QVERIFY(puck.questions().isEmpty());
}

void VoiceTurnsTest::unansweredUtteranceWithoutALinkIsAcknowledged_data()
{
    QTest::addColumn<bool>("soundsExist");
    QTest::addColumn<bool>("synthFinishesFirst");
    QTest::newRow("acknowledgement sound") << true << false;
    QTest::newRow("spoken fallback, ended by the delay") << false << false;
    QTest::newRow("spoken fallback, ended by the speech") << false << true;
}

void VoiceTurnsTest::unansweredUtteranceWithoutALinkIsAcknowledged()
{
    QFETCH(bool, soundsExist);
    QFETCH(bool, synthFinishesFirst);
    Voice v;
    // With no sound files the acknowledgement falls back to spoken text.
    if (!soundsExist)
        v.platform.sounds.clear();
    v.listen();
    v.utter(QStringLiteral("hello"));
    QVERIFY(v->speaking());
    QVERIFY(!v->listening());
    if (soundsExist) {
        QCOMPARE(v.platform.player->played, QStringList{QStringLiteral("sounds/zuve_ack3.wav")});
        QVERIFY(v.platform.synth->said.isEmpty());
        v.platform.player->finish();
    } else {
        QCOMPARE(v.platform.synth->said, QStringList{VoiceTexts::acknowledgement});
        // The fallback is spoken at rate 0.5, which qtRate maps to Qt's normal 0.0.
        QCOMPARE(v.platform.synth->rates, QList<double>{0.5});
        if (synthFinishesFirst) {
            // The speech engine reports its end after one second, before the fallback completion
            // time.
            v.link.clock.advance(1.0);
            v.platform.synth->finish();
            QVERIFY(v->listening());
        } else {
            // Here the engine never finishes, so just before FallbackCompletion the manager is
            // still speaking.
            v.link.clock.advance(VoiceManager::FallbackCompletion - 0.01);
            QVERIFY(v->speaking());
        }
        // Moves past every completion deadline; in the row where speech finished first, the
        // delay's completion arrives with a turn already open.
        v.link.clock.advance(VoiceManager::FallbackCompletion);
    }
    QVERIFY(!v->speaking());
    QVERIFY(v->listening());
    // The second completion found a turn open and opened no other.
    QCOMPARE(v.recognizer().tasks.size(), size_t(2));
}

void VoiceTurnsTest::answerWithinTheTimeout_data()
{
    QTest::addColumn<bool>("routeText");
    QTest::addColumn<bool>("withAudio");
    QTest::newRow("text alone: spoken at the timeout") << true << false;
    QTest::newRow("text then audio: only the audio") << true << true;
    QTest::newRow("no answer: listening again at the timeout") << false << false;
}

void VoiceTurnsTest::answerWithinTheTimeout()
{
    QFETCH(bool, routeText);
    QFETCH(bool, withAudio);
    Voice v;
    sim::SimPuck& puck = v.connectPuck();
    // Giving the puck audio makes its answer arrive as a clip as well as text.
    if (withAudio)
        puck.replyAudio = QByteArray("ID3\x04 an answer as audio", 24);
    if (!routeText)
        v.link.bt->onZuveReply = nullptr;
    v.listen();
    v.utter(QStringLiteral("what's the weather"));
    QVERIFY(v->speaking());
    QVERIFY(!v->listening());

    // Two seconds are enough for the puck to receive the question and answer it.
    v.link.clock.advance(2.0);
    QCOMPARE(puck.questions(), QStringList{QStringLiteral("what's the weather")});
    if (routeText)
        QVERIFY(!v->replyText().isEmpty());
    if (withAudio) {
        QCOMPARE(v.platform.player->playedBytes, QList<QByteArray>{puck.replyAudio});
        // The clip was written into the reply folder and played from there.
        QVERIFY(v.platform.player->played.first().startsWith(v.replies.path()));
        QVERIFY(v->speaking());
        v.platform.player->finish();
        QVERIFY(v->listening());
    }
    // AnswerTimeout runs from the end of the utterance; 2 s have passed already, so this stops
    // 0.01 s short of it.
    v.link.clock.advance(VoiceManager::AnswerTimeout - 2.0 - 0.01);
    QVERIFY(v.platform.synth->said.isEmpty());
    // Without audio the manager stays in its speaking state, waiting, until the timeout; after a
    // played clip it is listening already.
    QCOMPARE(v->speaking(), !withAudio);
    v.link.clock.advance(0.02);
    // Only a text answer with no clip is spoken at the timeout; a played clip means the text is
    // never voiced.
    if (routeText && !withAudio) {
        QCOMPARE(v.platform.synth->said, QStringList{v->replyText()});
        QVERIFY(v->speaking());
        v.platform.synth->finish();
    } else {
        QVERIFY(v.platform.synth->said.isEmpty());
    }
    QVERIFY(!v->speaking());
    QVERIFY(v->listening());
}

void VoiceTurnsTest::lockDuringAnAnswerSilencesItForGood()
{
    Voice v;
    sim::SimPuck& puck = v.connectPuck();
    // The answer comes 5 s after the question, so the lock below happens while it is still on its
    // way.
    puck.replyDelay = 5.0;
    v.listen();
    v.utter(QStringLiteral("tell me something"));
    v->lock();
    QVERIFY(!v->speaking());
    QVERIFY(!v->listening());
    QCOMPARE(v->level(), 0.0);
    // The lock stops both the player and the speech engine once each.
    QCOMPARE(v.platform.player->stops, 1);
    QCOMPARE(v.platform.synth->stops, 1);
    v.link.clock.advance(VoiceManager::AnswerTimeout + 1);
    // The reply came while locked: dropped, never spoken, and nothing listens.
    QVERIFY(!puck.questions().isEmpty());
    QVERIFY(v->replyText().isEmpty());
    QVERIFY(v.platform.synth->said.isEmpty());
    QVERIFY(!v->listening());
    // While still locked activate does nothing; setLocked(false) has to come first.
    v->activate(false);
    QVERIFY(!v->listening());
    v->setLocked(false);
    v->activate(false);
    QVERIFY(v->listening());
    QVERIFY(v.platform.synth->said.isEmpty());
}

void VoiceTurnsTest::answerArrivingWhileLockedIsDropped_data()
{
    QTest::addColumn<bool>("clip");
    QTest::newRow("reply clip") << true;
    QTest::newRow("reply text") << false;
}

void VoiceTurnsTest::answerArrivingWhileLockedIsDropped()
{
    QFETCH(bool, clip);
    Voice v;
    sim::SimPuck& puck = v.connectPuck();
    puck.replyDelay = 5.0;
    if (clip)
        puck.replyAudio = QByteArray("ID3 late answer");
    v.listen();
    v.utter(QStringLiteral("what's on today"));
    QVERIFY(v->speaking());
    v->lock();
    // 6 s is past the 5 s reply delay, so the answer arrives while locked.
    v.link.clock.advance(6.0); // the answer arrives
    QCOMPARE(puck.questions(), QStringList{QStringLiteral("what's on today")});
    QVERIFY(v.platform.player->played.isEmpty());
    // A locked clip is not even written to the reply folder.
    QVERIFY(!QFile::exists(v.replies.filePath(QStringLiteral("zuve_reply.mp3"))));
    QVERIFY(v->replyText().isEmpty());
    QVERIFY(!v->speaking());
    // Unlocked before the answer time runs out: the old answer is not spoken then either.
    v->setLocked(false);
    v->activate(false);
    QVERIFY(v->listening());
    // A full answer time after unlocking, the dropped answer is neither spoken nor played.
    v.link.clock.advance(VoiceManager::AnswerTimeout);
    QVERIFY(v.platform.synth->said.isEmpty());
    QVERIFY(v.platform.player->played.isEmpty());
    QVERIFY(v->listening());
}

void VoiceTurnsTest::eachReplyReplacesTheLastOne()
{
    Voice v;
    v.listen();
    v->playVoiceData(QByteArray("ID3 first"));
    v.platform.player->finish();
    v->playVoiceData(QByteArray("ID3 second"));
    QCOMPARE(v.platform.player->played.size(), 2);
    // Both replies use the same path, so the second overwrites the first instead of adding a file.
    QCOMPARE(v.platform.player->played.at(0), v.platform.player->played.at(1));
    QCOMPARE(v.platform.player->playedBytes.at(1), QByteArray("ID3 second"));
    // Only the reply itself is left in the private folder, readable by its owner alone.
    QCOMPARE(QDir(v.replies.path()).entryList(QDir::Files), QStringList{QStringLiteral("zuve_reply.mp3")});
    // The file is readable and writable by its owner only.
    QCOMPARE(QFileInfo(v.platform.player->played.at(1)).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void VoiceTurnsTest::replyAudioThatCannotBeWrittenGoesBackToListening()
{
    Voice v;
    v.listen();
    // A folder that does not exist makes the write fail; the manager stays listening and plays
    // nothing.
    v.platform.replyFolder = v.replies.path() + QStringLiteral("/missing/folder");
    v->playVoiceData(QByteArray("ID3"));
    QVERIFY(!v->speaking());
    QVERIFY(v->listening());
    QVERIFY(v.platform.player->played.isEmpty());
    // No reply folder at all is handled the same way.
    v.platform.replyFolder.reset();
    v->playVoiceData(QByteArray("ID3"));
    QVERIFY(v->listening());
    v.platform.replyFolder = v.replies.path();
    // A player that cannot open the file also leads back to listening rather than a turn left
    // speaking.
    v.platform.player->opens = false;
    v->playVoiceData(QByteArray("ID3"));
    QVERIFY(!v->speaking());
    QVERIFY(v->listening());
}

void VoiceTurnsTest::onDeviceFailureRetriesOnceWithoutIt_data()
{
    QTest::addColumn<bool>("onDeviceAvailable");
    QTest::newRow("on-device recogniser") << true;
    QTest::newRow("no on-device recogniser") << false;
}

void VoiceTurnsTest::onDeviceFailureRetriesOnceWithoutIt()
{
    QFETCH(bool, onDeviceAvailable);
    Voice v;
    v.recognizer().onDeviceAvailable = onDeviceAvailable;
    v.listen();
    // The first task asks for on-device recognition exactly when it is available.
    QCOMPARE(v.recognizer().last().onDevice, onDeviceAvailable);
    v.recognizer().fail();
    if (onDeviceAvailable) {
        // After one on-device failure a second task is opened without it and the turn continues.
        QCOMPARE(v.recognizer().tasks.size(), size_t(2));
        QVERIFY(!v.recognizer().last().onDevice);
        QVERIFY(v->listening());
        // A failure of the retry is not retried again.
        v.recognizer().fail();
    }
    // Any other failure ends the turn silently.
    QVERIFY(!v->listening());
    QCOMPARE(v.recognizer().tasks.size(), size_t(onDeviceAvailable ? 2 : 1));
    // The on-device preference stays cleared for the rest of the run.
    v->activate(false);
    // The next turn starts without on-device recognition too.
    QVERIFY(!v.recognizer().last().onDevice);
}

void VoiceTurnsTest::resultsOfAnEndedTurnAreIgnored()
{
    Voice v;
    v.listen();
    // A copy of the first task is kept so its handler can still be called after the turn it
    // belonged to has been replaced.
    auto first = v.recognizer().tasks.front();
    // A blank utterance ends the first turn and opens a second one.
    v.utter(QStringLiteral("  ")); // a new turn opens
    // A late transcript and then an error from the old task must both be ignored: the new turn
    // keeps listening with an empty transcript.
    first->handler({QStringLiteral("stale words"), std::nullopt});
    first->handler({std::nullopt, QStringLiteral("cancelled")});
    QVERIFY(v->listening());
    QCOMPARE(v->transcript(), QString());
}

void VoiceTurnsTest::levelFollowsTheMicrophoneOnlyWhileListening()
{
    Voice v;
    v.listen();
    std::array<float, 1024> quiet;
    quiet.fill(0.05f);
    std::array<float, 1024> loud;
    loud.fill(-0.5f);
    v.platform.capture->feed(quiet);
    // Captured buffers are processed only when the clock is settled, so the level is read after
    // that.
    v.link.clock.settle();
    QCOMPARE(v->level(), VoiceManager::levelOf(quiet));
    // Mean magnitude 0.05; the levelOf row "mean of magnitudes" expects 0.24 from a mean of 0.02,
    // twelve times it, and the same ratio gives 0.6 here.
    QVERIFY(v->level() > 0.5 && v->level() < 0.7);
    // The buffer also reaches the recogniser's task: all 1024 samples are appended.
    QCOMPARE(v.recognizer().last().appendedSamples, qsizetype(1024));
    v.platform.capture->feed(loud);
    v.link.clock.settle();
    // A mean magnitude of 0.5 is far above what the cap allows, so the level reads exactly 1.0.
    QCOMPARE(v->level(), 1.0);
    // A level measured just before the turn ended does not light the meter afterwards.
    v.platform.capture->feed(loud);
    v->lock();
    v.link.clock.settle();
    QCOMPARE(v->level(), 0.0);
    // Between turns the microphone's buffers go nowhere.
    const qsizetype appended = v.recognizer().last().appendedSamples;
    v.platform.capture->feed(loud);
    v.link.clock.settle();
    QCOMPARE(v->level(), 0.0);
    QCOMPARE(v.recognizer().last().appendedSamples, appended);
}

void VoiceTurnsTest::levelOfABuffer_data()
{
    QTest::addColumn<QList<float>>("samples");
    QTest::addColumn<double>("level");
    // An empty buffer gives 0 and does not divide by its zero length.
    QTest::newRow("empty") << QList<float>{} << 0.0;
    QTest::newRow("silence") << QList<float>{0, 0, 0, 0} << 0.0;
    // The mean of 0.01 and 0.03 is 0.02, and 0.24 is expected for it.
    QTest::newRow("mean of magnitudes") << QList<float>{0.01f, -0.03f} << 0.24;
    QTest::newRow("capped at one") << QList<float>{1.0f, -1.0f} << 1.0;
}

void VoiceTurnsTest::levelOfABuffer()
{
    QFETCH(QList<float>, samples);
    QFETCH(double, level);
    // Compared within 1e-6, not exactly, because the levels come from float arithmetic.
    QVERIFY(qAbs(VoiceManager::levelOf(samples) - level) < 1e-6);
}

QTEST_MAIN(VoiceTurnsTest)
#include "test_voice_turns.moc"
