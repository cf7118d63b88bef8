#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace zd {

// The voice manager reaches the machine only through these small interfaces, so that its turn
// logic runs the same over the desktop's audio stack and over the scripted doubles of the tests.

// Whether the user lets the program use the microphone and recognise speech. A Linux desktop has
// no per-program grant for either, so its authority always says yes; the permission gate is built
// for platforms (and tests) where it may say no.
enum class AuthStatus { NotDetermined, Denied, Restricted, Authorized };

class VoiceAuthority {
public:
    virtual ~VoiceAuthority() = default;
    virtual AuthStatus microphone() const = 0;
    virtual AuthStatus speech() const = 0;
    // Each answer comes once, on any thread.
    virtual void requestMicrophone(std::function<void(bool granted)> answer) = 0;
    virtual void requestSpeech(std::function<void(AuthStatus)> answer) = 0;
};

// Mono float PCM in [-1, 1] at `sampleRate`, delivered on the capture's own thread, never the
// GUI thread.
using PcmSink = std::function<void(std::span<const float> samples, int sampleRate)>;

// The microphone: the system's default audio input.
class AudioCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens the default input; false when none can be opened. While open, a later start replaces
    // the sink and moves to the default input if the system has changed it since.
    virtual bool start(PcmSink sink) = 0;
    // Closes the stream and releases the device, so that the system shows the microphone as
    // unused; no buffer reaches the sink after it returns.
    virtual void stop() = 0;
signals:
    // The system's audio inputs, or which of them is the default, changed: a start that failed
    // may now succeed.
    void inputsChanged();
};

// One listening turn's stream of audio into the recogniser.
class RecognitionTask {
public:
    virtual ~RecognitionTask() = default;
    // Callable from the capture thread.
    virtual void append(std::span<const float> samples, int sampleRate) = 0;
    virtual void endAudio() = 0;
    // After this the task's handler is not called again.
    virtual void cancel() = 0;
};

// Called on the main thread, repeatedly: a partial transcript of the whole utterance so far, or
// an error that ends the task.
struct RecognitionResult {
    std::optional<QString> transcript;
    std::optional<QString> error;
};
using RecognitionHandler = std::function<void(const RecognitionResult&)>;

class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual bool supportsOnDeviceRecognition() const = 0;
    virtual std::shared_ptr<RecognitionTask> startTask(bool onDevice, RecognitionHandler handler) = 0;
};

// Plays a sound file. `finished` comes once per successful play(), at its end or when the file
// turns out to be undecodable, and never after stop().
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the file cannot be read.
    virtual bool play(const QString& path) = 0;
    virtual void stop() = 0;
signals:
    void finished();
};

// Speaks texts. `finished` comes once per utterance that ends by itself (including one the
// speech engine cannot voice), never after stop().
class SpeechSynth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // `rate` on the 0-to-1 scale where 0.5 is the voice's normal speed.
    virtual void say(const QString& text, double rate) = 0;
    virtual void stop() = 0;
signals:
    void finished();
};

// The parts of the platform that reach the desktop's sound and speech stacks: made on the main
// thread by the voice library, which the program loads late.
struct VoiceDevices {
    std::unique_ptr<AudioCapture> capture;
    std::unique_ptr<SpeechRecognizer> recognizer;
    std::unique_ptr<AudioPlayer> player;
    std::unique_ptr<SpeechSynth> synth;
};

// Everything the voice manager needs from the machine, with where its sounds and reply audio live.
struct VoicePlatform {
    std::unique_ptr<VoiceAuthority> authority;
    std::unique_ptr<AudioCapture> capture;
    std::unique_ptr<SpeechRecognizer> recognizer; // may be absent: listening then hears nothing
    std::unique_ptr<AudioPlayer> player;
    std::unique_ptr<SpeechSynth> synth;
    // The path of a named sound, or none when it is missing.
    std::function<std::optional<QString>(const QString& name)> soundPath;
    // Where reply audio is written; none when no private folder can be made.
    std::function<std::optional<QString>()> replyAudioPath;
};

} // namespace zd
