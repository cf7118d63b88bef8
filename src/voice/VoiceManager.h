#pragma once

#include <QCoreApplication>

#include "VoicePlatform.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zd {

class BluetoothManager;
class Clock;

enum class ZuvePermState { Unknown, Requesting, Granted, Denied };

// The microphone as the user sees it: open (or not needed yet), turned off by the user, or asked
// for and not found (no sound server, no input device, or one that cannot be opened).
enum class MicState { Ready, Off, Missing };

// Texts the voice manager shows in its transcript, and the lines it falls back to speaking.
namespace VoiceTexts {
inline const QString greeting = QStringLiteral("I'm here, Zevu. Just talk to me, I'm listening.");
inline const QString acknowledgement = QStringLiteral("I'm on it.");
// A Linux desktop has no privacy pane for either: the microphone is what the user can turn on.
inline QString permissionHint() { return QCoreApplication::translate("Voice", "(enable the microphone in Sound Settings)"); }
inline QString microphoneUnavailable() { return QCoreApplication::translate("Voice", "(microphone unavailable)"); }
} // namespace VoiceTexts

// Talking to the puck's assistant, one turn at a time: listens until 1.3 s pass without a new
// partial transcript, sends the utterance to the puck, and plays its spoken answer or speaks its
// text answer; then listens again. Never listens while it is speaking or awaiting an answer.
// Main thread only; the microphone and the recogniser hand their work over to it.
class VoiceManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(zd::ZuvePermState permState READ permState NOTIFY permStateChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY replyTextChanged)
    Q_PROPERTY(bool voiceOn READ voiceOn WRITE setVoiceOn NOTIFY micStateChanged)
    Q_PROPERTY(zd::MicState micState READ micState NOTIFY micStateChanged)

public:
    static constexpr double SilenceTimeout = 1.3;
    static constexpr double AnswerTimeout = 22.0;
    static constexpr double FallbackCompletion = 2.5;
    static constexpr double SpeechRate = 0.5;
    static constexpr double LevelGain = 12.0;

    VoiceManager(Clock& clock, VoicePlatform platform, QObject* parent = nullptr);
    ~VoiceManager() override;

    QPointer<BluetoothManager> bt;

    ZuvePermState permState() const { return m_permState; }
    bool locked() const { return m_locked; }
    // Locking closes the microphone and silences every answer; clearing it lets `activate` listen
    // again.
    void setLocked(bool locked);
    bool listening() const { return m_listening; }
    bool speaking() const { return m_speaking; }
    double level() const { return m_level; }
    const QString& transcript() const { return m_transcript; }
    const QString& replyText() const { return m_replyText; }
    void setReplyText(const QString& text);

    // The user's microphone switch. Off closes the microphone; on opens it again (trying anew if it
    // was missing) and listens, once the voice has been activated.
    bool voiceOn() const { return m_voiceOn; }
    void setVoiceOn(bool on);
    MicState micState() const;
    // Whether the microphone stream is open now.
    bool microphoneOpen() const { return m_micOpen; }

    void requestPermissionsEarly();
    void recheckPermissions();
    void activate(bool greet);
    void lock();
    void playVoiceData(const QByteArray& data);
    void speakReply(const QString& text);

    // The names of the acknowledgement sounds, one picked at random per unanswered utterance.
    QStringList acks{QStringLiteral("zuve_ack1"), QStringLiteral("zuve_ack2"), QStringLiteral("zuve_ack3"),
                     QStringLiteral("zuve_ack4")};
    // Picks an index below `count`; tests replace it to make the pick known.
    std::function<int(int count)> pick;

    // The level of one buffer of the microphone: 12 × its mean absolute sample, at most 1.
    static double levelOf(std::span<const float> samples);

signals:
    void permStateChanged();
    void lockedChanged();
    void listeningChanged();
    void speakingChanged();
    void levelChanged();
    void transcriptChanged();
    void replyTextChanged();
    void micStateChanged();
    // Each partial transcript of the open turn, as the recogniser hears it.
    void heard(const QString& words);
    // An utterance sent to the puck as its question.
    void asked(const QString& question);

private:
    struct Tap;

    void ensurePermissions(std::function<void(bool)> then);
    void afterMicrophone(bool granted, std::function<void(bool)> then);
    // Opens the microphone unless it is open; `again` starts it even then, to follow the default.
    bool openMicrophone(bool again = false);
    void closeMicrophone();
    void inputsChanged();
    void greetOrListen(bool greet);
    void beginListen();
    void endListen();
    void armSilence();
    void silenceElapsed();
    void handleResult(std::uint64_t turn, const RecognitionResult& result);
    void converse(const QString& text);
    void play(const QString& name, const QString& fallback);
    void finishedSpeaking();

    void setPermState(ZuvePermState state);
    void setListening(bool listening);
    void setSpeaking(bool speaking);
    void setLevel(double level);
    void setTranscript(const QString& text);
    void setMicMissing(bool missing);

    Clock& m_clock;
    VoicePlatform m_platform;
    std::shared_ptr<Tap> m_tap;

    bool m_listening = false;
    bool m_speaking = false;
    bool m_locked = false;
    QString m_transcript;
    double m_level = 0;
    ZuvePermState m_permState = ZuvePermState::Unknown;
    bool m_preferOnDevice = true;
    bool m_micOpen = false;     // the capture stream is open
    bool m_micMissing = false;  // the last try to open it failed
    bool m_voiceOn = true;
    bool m_active = false;      // activated: listening is wanted whenever nothing blocks it
    std::shared_ptr<RecognitionTask> m_task;
    bool m_turnOnDevice = false;
    std::uint64_t m_turn = 0;        // which listening turn is open; results of older ones are stale
    std::uint64_t m_silenceArm = 0;  // which silence timer counts; re-arming forgets the earlier
    bool m_greeted = false;
    bool m_permGranted = false;
    bool m_permDenied = false;
    bool m_permRequested = false;
    std::optional<bool> m_pendingGreet;
    QString m_replyText;
    bool m_awaitingVoice = false;
};

} // namespace zd
