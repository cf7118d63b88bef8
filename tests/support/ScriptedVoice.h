#pragma once

// The voice platform as tests script it: an authority whose answers the test gives, a microphone
// the test feeds, a recogniser whose partial results and errors the test sends, and a player and
// a speech engine that record what they were asked and finish when the test says so.
#include "voice/VoiceManager.h"
#include "voice/VoicePlatform.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zd::scripted {

class Authority final : public VoiceAuthority {
public:
    AuthStatus mic = AuthStatus::Authorized;
    AuthStatus speechStatus = AuthStatus::Authorized;
    // Requests wait here until the test answers them.
    std::function<void(bool)> pendingMic;
    std::function<void(AuthStatus)> pendingSpeech;
    int micRequests = 0;
    int speechRequests = 0;

    AuthStatus microphone() const override { return mic; }
    AuthStatus speech() const override { return speechStatus; }
    void requestMicrophone(std::function<void(bool)> answer) override
    {
        ++micRequests;
        pendingMic = std::move(answer);
    }
    void requestSpeech(std::function<void(AuthStatus)> answer) override
    {
        ++speechRequests;
        pendingSpeech = std::move(answer);
    }
    void answerMic(bool granted)
    {
        mic = granted ? AuthStatus::Authorized : AuthStatus::Denied;
        std::exchange(pendingMic, nullptr)(granted);
    }
    void answerSpeech(AuthStatus status)
    {
        speechStatus = status;
        std::exchange(pendingSpeech, nullptr)(status);
    }
};

class Capture final : public AudioCapture {
public:
    bool opens = true;  // whether a start finds a microphone
    int starts = 0;
    int stops = 0;
    bool open = false;  // a stream is open now
    PcmSink sink;

    bool start(PcmSink s) override
    {
        ++starts;
        open = opens;
        sink = opens ? std::move(s) : nullptr;
        return opens;
    }
    void stop() override
    {
        ++stops;
        open = false;
        sink = nullptr;
    }
    // A microphone is plugged in or out, or the system's default input changes.
    void changeInputs(bool available)
    {
        opens = available;
        emit inputsChanged();
    }
    // Hands samples over as the microphone's thread would.
    void feed(std::span<const float> samples, int rate = 16000)
    {
        if (sink)
            sink(samples, rate);
    }
};

class Recognizer final : public SpeechRecognizer {
public:
    struct Task final : RecognitionTask {
        bool onDevice = false;
        RecognitionHandler handler;
        qsizetype appendedSamples = 0;
        bool ended = false;
        bool cancelled = false;
        void append(std::span<const float> samples, int) override { appendedSamples += qsizetype(samples.size()); }
        void endAudio() override { ended = true; }
        void cancel() override { cancelled = true; }
    };

    bool onDeviceAvailable = true;
    std::vector<std::shared_ptr<Task>> tasks;

    bool supportsOnDeviceRecognition() const override { return onDeviceAvailable; }
    std::shared_ptr<RecognitionTask> startTask(bool onDevice, RecognitionHandler handler) override
    {
        auto task = std::make_shared<Task>();
        task->onDevice = onDevice;
        task->handler = std::move(handler);
        tasks.push_back(task);
        return task;
    }
    Task& last() { return *tasks.back(); }
    // What the recogniser heard so far in the latest turn, as a partial result.
    void partial(const QString& text) { last().handler({text, std::nullopt}); }
    void fail(const QString& error = QStringLiteral("recognition failed")) { last().handler({std::nullopt, error}); }
};

class Player final : public AudioPlayer {
public:
    bool opens = true;
    QStringList played; // paths, in order
    QList<QByteArray> playedBytes;
    int stops = 0;
    bool playing = false;

    bool play(const QString& path) override
    {
        if (!opens)
            return false;
        played << path;
        QFile file(path);
        playedBytes << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        playing = true;
        return true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    void finish()
    {
        playing = false;
        emit finished();
    }
};

class Synth final : public SpeechSynth {
public:
    QStringList said;
    QList<double> rates;
    int stops = 0;
    bool speaking = false;

    void say(const QString& text, double rate) override
    {
        said << text;
        rates << rate;
        speaking = true;
    }
    void stop() override
    {
        ++stops;
        speaking = false;
    }
    void finish()
    {
        speaking = false;
        emit finished();
    }
};

// One voice platform whose pieces the test keeps hold of. `sounds` are the sound names that exist;
// `replyFolder` is where reply audio goes (none: it cannot be written).
struct Platform {
    Authority* authority;
    Capture* capture;
    Recognizer* recognizer;
    Player* player;
    Synth* synth;
    QStringList sounds{QStringLiteral("zuve_greeting"), QStringLiteral("zuve_ack1"), QStringLiteral("zuve_ack2"),
                       QStringLiteral("zuve_ack3"), QStringLiteral("zuve_ack4")};
    std::optional<QString> replyFolder;

    // Builds the platform for a manager, keeping pointers to its pieces.
    VoicePlatform make()
    {
        VoicePlatform platform;
        platform.authority = std::unique_ptr<Authority>(authority = new Authority);
        platform.capture = std::unique_ptr<Capture>(capture = new Capture);
        platform.recognizer = std::unique_ptr<Recognizer>(recognizer = new Recognizer);
        platform.player = std::unique_ptr<Player>(player = new Player);
        platform.synth = std::unique_ptr<Synth>(synth = new Synth);
        platform.soundPath = [this](const QString& name) -> std::optional<QString> {
            if (!sounds.contains(name))
                return std::nullopt;
            return QStringLiteral("sounds/") + name + QStringLiteral(".wav");
        };
        platform.replyAudioPath = [this]() -> std::optional<QString> {
            if (!replyFolder)
                return std::nullopt;
            return *replyFolder + QStringLiteral("/zuve_reply.mp3");
        };
        return platform;
    }
};

// A voice manager on a scripted platform whose permissions are granted, as a window's tests need.
struct GrantedVoice {
    Platform platform;
    VoiceManager voice;
    explicit GrantedVoice(Clock& clock) : voice(clock, platform.make())
    {
        voice.requestPermissionsEarly();
    }
};

} // namespace zd::scripted
