#include "VoiceManager.h"

#include "core/Clock.h"
#include "core/MainThread.h"
#include "link/BluetoothManager.h"
#include "voice/ReplyAudioFile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zd {

// What the capture thread shares with the manager: the open turn's recognition task, if any. The
// microphone stays open between turns (only locking or the user's switch closes it); between
// turns its buffers fall on the floor here.
struct VoiceManager::Tap {
    std::mutex mutex;
    std::shared_ptr<RecognitionTask> task;
    std::uint64_t turn = 0;
};

VoiceManager::VoiceManager(Clock& clock, VoicePlatform platform, QObject* parent)
    : QObject(parent), m_clock(clock), m_platform(std::move(platform)), m_tap(std::make_shared<Tap>())
{
    pick = [](int count) { return int(QRandomGenerator::global()->bounded(count)); };
    if (m_platform.player)
        connect(m_platform.player.get(), &AudioPlayer::finished, this, &VoiceManager::finishedSpeaking);
    if (m_platform.synth)
        connect(m_platform.synth.get(), &SpeechSynth::finished, this, [this] {
            setSpeaking(false);
            if (!m_locked)
                beginListen();
        });
    if (m_platform.capture)
        connect(m_platform.capture.get(), &AudioCapture::inputsChanged, this, &VoiceManager::inputsChanged);
}

VoiceManager::~VoiceManager()
{
    // The microphone's thread goes first, so that nothing hands work over to a dying manager.
    m_platform.capture.reset();
    if (m_task)
        m_task->cancel();
    dropPendingSteps(this);
}

double VoiceManager::levelOf(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    float sum = 0;
    for (float s : samples)
        sum += std::fabs(s);
    return std::min(1.0, LevelGain * (double(sum) / double(samples.size())));
}

// --- permissions -------------------------------------------------------------------------------

void VoiceManager::requestPermissionsEarly()
{
    if (m_permRequested)
        return;
    m_permRequested = true;
    // A desktop that answers at once (Linux's) never shows the question as pending: the gate that
    // says "asking" would only flash up and go.
    auto answered = std::make_shared<bool>(false);
    ensurePermissions([this, answered](bool ok) {
        *answered = true;
        if (ok) {
            m_permGranted = true;
            setPermState(ZuvePermState::Granted);
            if (const std::optional<bool> greet = std::exchange(m_pendingGreet, std::nullopt)) {
                m_active = true;
                if (m_voiceOn)
                    openMicrophone();
                greetOrListen(*greet);
            }
        } else {
            m_permDenied = true;
            setPermState(ZuvePermState::Denied);
            if (std::exchange(m_pendingGreet, std::nullopt))
                setTranscript(VoiceTexts::permissionHint());
        }
    });
    if (!*answered)
        setPermState(ZuvePermState::Requesting);
}

void VoiceManager::ensurePermissions(std::function<void(bool)> then)
{
    VoiceAuthority& authority = *m_platform.authority;
    switch (authority.microphone()) {
    case AuthStatus::NotDetermined:
        authority.requestMicrophone([this, then](bool granted) {
            runLater(this, [this, then, granted] { afterMicrophone(granted, then); });
        });
        return;
    case AuthStatus::Authorized:
        afterMicrophone(true, std::move(then));
        return;
    case AuthStatus::Denied:
    case AuthStatus::Restricted:
        then(false);
        return;
    }
}

void VoiceManager::afterMicrophone(bool granted, std::function<void(bool)> then)
{
    if (!granted) {
        then(false);
        return;
    }
    VoiceAuthority& authority = *m_platform.authority;
    switch (authority.speech()) {
    case AuthStatus::NotDetermined:
        authority.requestSpeech([this, then](AuthStatus status) {
            runLater(this, [then, status] { then(status == AuthStatus::Authorized); });
        });
        return;
    case AuthStatus::Authorized:
        then(true);
        return;
    case AuthStatus::Denied:
    case AuthStatus::Restricted:
        then(false);
        return;
    }
}

void VoiceManager::recheckPermissions()
{
    const AuthStatus mic = m_platform.authority->microphone();
    const AuthStatus speech = m_platform.authority->speech();
    const auto refused = [](AuthStatus s) { return s == AuthStatus::Denied || s == AuthStatus::Restricted; };
    if (mic == AuthStatus::Authorized && speech == AuthStatus::Authorized) {
        m_permGranted = true;
        m_permDenied = false;
        setPermState(ZuvePermState::Granted);
    } else if (refused(mic) || refused(speech)) {
        m_permDenied = true;
        setPermState(ZuvePermState::Denied);
    } else if (!m_permRequested) {
        requestPermissionsEarly();
    }
}

// --- activation and the microphone -------------------------------------------------------------

void VoiceManager::activate(bool greet)
{
    if (m_locked)
        return;
    if (m_permDenied) {
        setTranscript(VoiceTexts::permissionHint());
        return;
    }
    if (m_permGranted) {
        m_active = true;
        if (m_voiceOn)
            openMicrophone();
        greetOrListen(greet);
        return;
    }
    if (m_permRequested) {
        m_pendingGreet = greet;
        return;
    }
    m_permRequested = true;
    ensurePermissions([this, greet](bool ok) {
        if (ok) {
            m_permGranted = true;
            m_active = true;
            if (m_voiceOn)
                openMicrophone();
            greetOrListen(greet);
        } else {
            m_permDenied = true;
            setTranscript(VoiceTexts::permissionHint());
        }
    });
}

void VoiceManager::greetOrListen(bool greet)
{
    if (greet && !m_greeted) {
        m_greeted = true;
        play(QStringLiteral("zuve_greeting"), VoiceTexts::greeting);
    } else {
        m_greeted = true;
        beginListen();
    }
}

bool VoiceManager::openMicrophone(bool again)
{
    if (m_micOpen && !again)
        return true;
    // Runs on the capture thread for every buffer. Holds the manager only through the shared tap
    // and a guarded hand-over, so a buffer in flight never reaches a manager that is gone.
    std::weak_ptr<Tap> weakTap = m_tap;
    QPointer<VoiceManager> self(this);
    const bool opened = m_platform.capture->start([weakTap, self](std::span<const float> samples, int rate) {
        const std::shared_ptr<Tap> tap = weakTap.lock();
        if (!tap)
            return;
        std::shared_ptr<RecognitionTask> task;
        std::uint64_t turn = 0;
        {
            const std::lock_guard lock(tap->mutex);
            task = tap->task;
            turn = tap->turn;
        }
        if (!task)
            return;
        task->append(samples, rate);
        const double level = levelOf(samples);
        runLater([self, turn, level] {
            // A level measured in a turn that has ended since would light the meter while idle.
            if (self && self->m_listening && self->m_turn == turn)
                self->setLevel(level);
        });
    });
    m_micOpen = opened;
    setMicMissing(!opened);
    if (!opened) {
        endListen();
        setTranscript(VoiceTexts::microphoneUnavailable());
    } else if (m_transcript == VoiceTexts::microphoneUnavailable()) {
        setTranscript(QString());
    }
    return opened;
}

void VoiceManager::closeMicrophone()
{
    endListen();
    if (std::exchange(m_micOpen, false))
        m_platform.capture->stop();
}

void VoiceManager::inputsChanged()
{
    if (m_locked || !m_voiceOn || !m_active)
        return;
    // Open or not, start again: a microphone that was missing may be here now, and an open one
    // follows the system to its new default input.
    if (openMicrophone(true))
        beginListen();
}

void VoiceManager::setVoiceOn(bool on)
{
    if (on == m_voiceOn)
        return;
    m_voiceOn = on;
    if (!on) {
        closeMicrophone();
        setMicMissing(false);
    } else if (m_active && !m_locked && openMicrophone()) {
        beginListen();
    }
    emit micStateChanged();
}

MicState VoiceManager::micState() const
{
    if (!m_voiceOn)
        return MicState::Off;
    return m_micMissing ? MicState::Missing : MicState::Ready;
}

// --- listening turns ---------------------------------------------------------------------------

void VoiceManager::beginListen()
{
    if (m_locked || m_speaking || !m_micOpen || m_listening)
        return;
    SpeechRecognizer* recognizer = m_platform.recognizer.get();
    m_turnOnDevice = m_preferOnDevice && recognizer && recognizer->supportsOnDeviceRecognition();
    const std::uint64_t turn = ++m_turn;
    setListening(true);
    setTranscript(QString());
    if (recognizer) {
        QPointer<VoiceManager> self(this);
        m_task = recognizer->startTask(m_turnOnDevice, [self, turn](const RecognitionResult& result) {
            if (self)
                self->handleResult(turn, result);
        });
        const std::lock_guard lock(m_tap->mutex);
        m_tap->task = m_task;
        m_tap->turn = turn;
    }
}

void VoiceManager::handleResult(std::uint64_t turn, const RecognitionResult& result)
{
    if (turn != m_turn || !m_listening)
        return;
    if (result.transcript) {
        setTranscript(*result.transcript);
        emit heard(*result.transcript);
        armSilence();
    }
    if (result.error) {
        if (m_turnOnDevice && m_preferOnDevice) {
            // The on-device engine failed: one retry without it, and never ask for it again.
            m_preferOnDevice = false;
            endListen();
            if (!m_locked && !m_speaking)
                beginListen();
        } else {
            endListen();
        }
    }
}

void VoiceManager::endListen()
{
    ++m_silenceArm;
    std::shared_ptr<RecognitionTask> task;
    {
        const std::lock_guard lock(m_tap->mutex);
        m_tap->task.reset();
    }
    if ((task = std::exchange(m_task, nullptr))) {
        task->endAudio();
        task->cancel();
    }
    setListening(false);
    setLevel(0);
}

void VoiceManager::armSilence()
{
    const std::uint64_t arm = ++m_silenceArm;
    m_clock.after(SilenceTimeout, this, [this, arm] {
        if (arm == m_silenceArm)
            silenceElapsed();
    });
}

void VoiceManager::silenceElapsed()
{
    const QString text = m_transcript.trimmed();
    endListen();
    if (text.isEmpty()) {
        if (!m_locked)
            beginListen();
        return;
    }
    converse(text);
}

// --- answers -----------------------------------------------------------------------------------

void VoiceManager::converse(const QString& text)
{
    if (bt && bt->state().is(LinkState::Kind::Connected)) {
        setSpeaking(true);
        m_awaitingVoice = true;
        setReplyText(QString());
        bt->askZuve(text);
        emit asked(text);
        m_clock.after(AnswerTimeout, this, [this] {
            if (!m_awaitingVoice || m_locked)
                return;
            m_awaitingVoice = false;
            if (m_replyText.isEmpty()) {
                setSpeaking(false);
                beginListen();
            } else {
                speakReply(m_replyText);
            }
        });
        return;
    }
    const QString name = acks.isEmpty() ? QStringLiteral("zuve_ack1") : acks.at(pick(int(acks.size())));
    play(name, VoiceTexts::acknowledgement);
}

void VoiceManager::play(const QString& name, const QString& fallback)
{
    if (m_locked)
        return;
    endListen();
    setSpeaking(true);
    const std::optional<QString> path = m_platform.soundPath ? m_platform.soundPath(name) : std::nullopt;
    if (path && m_platform.player && m_platform.player->play(*path))
        return;
    if (m_platform.synth)
        m_platform.synth->say(fallback, SpeechRate);
    m_clock.after(FallbackCompletion, this, [this] { finishedSpeaking(); });
}

void VoiceManager::speakReply(const QString& text)
{
    if (m_locked)
        return;
    endListen();
    setSpeaking(true);
    if (m_platform.synth)
        m_platform.synth->say(text, SpeechRate);
}

void VoiceManager::playVoiceData(const QByteArray& data)
{
    // A clip that arrives while locked answers a question asked before the lock: it is dropped,
    // unwritten and unplayed, because the lock screen promises that nothing is heard.
    if (m_locked)
        return;
    m_awaitingVoice = false;
    endListen();
    setSpeaking(true);
    const std::optional<QString> path = m_platform.replyAudioPath ? m_platform.replyAudioPath() : std::nullopt;
    const bool playing =
        path && writeReplyAudio(*path, data) && m_platform.player && m_platform.player->play(*path);
    if (!playing) {
        setSpeaking(false);
        beginListen();
    }
}

void VoiceManager::finishedSpeaking()
{
    setSpeaking(false);
    if (!m_locked)
        beginListen();
}

void VoiceManager::lock()
{
    setLocked(true);
}

// --- published state ---------------------------------------------------------------------------

void VoiceManager::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (locked) {
        // The lock screen says the microphone and the speaker are off, so they are: the capture
        // stream is closed, not just ignored, and whatever plays or speaks stops. The turn in
        // flight is abandoned: its answer, clip or text, is dropped, now or whenever it comes.
        closeMicrophone();
        m_awaitingVoice = false;
        if (m_platform.player)
            m_platform.player->stop();
        if (m_platform.synth)
            m_platform.synth->stop();
        setSpeaking(false);
        setReplyText(QString());
    }
    emit lockedChanged();
}

void VoiceManager::setReplyText(const QString& text)
{
    // A text answer that arrives while locked is dropped: it belongs to the abandoned turn.
    if (m_locked && !text.isEmpty())
        return;
    if (text == m_replyText)
        return;
    m_replyText = text;
    emit replyTextChanged();
}

void VoiceManager::setPermState(ZuvePermState state)
{
    if (state == m_permState)
        return;
    m_permState = state;
    emit permStateChanged();
}

void VoiceManager::setListening(bool listening)
{
    if (listening == m_listening)
        return;
    m_listening = listening;
    emit listeningChanged();
}

void VoiceManager::setSpeaking(bool speaking)
{
    if (speaking == m_speaking)
        return;
    m_speaking = speaking;
    emit speakingChanged();
}

void VoiceManager::setLevel(double level)
{
    level = std::clamp(level, 0.0, 1.0);
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged();
}

void VoiceManager::setMicMissing(bool missing)
{
    if (missing == m_micMissing)
        return;
    m_micMissing = missing;
    emit micStateChanged();
}

void VoiceManager::setTranscript(const QString& text)
{
    if (text == m_transcript)
        return;
    m_transcript = text;
    emit transcriptChanged();
}

} // namespace zd
