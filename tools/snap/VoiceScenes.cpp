#include "VoiceScenes.h"

#include "SnapSession.h"

#include "shell/ControlRow.h"
#include "shell/ShellState.h"
#include "voice/VoiceControls.h"
#include "voice/VoiceManager.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <vector>

namespace {

using namespace zd;

// A platform whose authority answers as the scene needs and whose microphone is fed by hand.
class SceneAuthority final : public VoiceAuthority {
public:
    // Public and changeable, so gate-denied can switch the answer to Denied before it replies to
    // the pending request.
    AuthStatus mic;
    explicit SceneAuthority(AuthStatus status) : mic(status) {}
    AuthStatus microphone() const override { return mic; }
    AuthStatus speech() const override { return AuthStatus::Authorized; }
    // Stores the answer instead of calling it, so the request waits until the scene calls pending;
    // if the scene never does, as in gate-waiting, it waits for good.
    void requestMicrophone(std::function<void(bool)> answer) override { pending = std::move(answer); }
    // Speech permission is granted at once, so only the microphone can hold up a turn.
    void requestSpeech(std::function<void(AuthStatus)> answer) override { answer(AuthStatus::Authorized); }
    std::function<void(bool)> pending;
};

// start keeps the sink so listenAt can feed samples by hand; setting opens to false makes start
// report that the microphone could not be opened.
class SceneCapture final : public AudioCapture {
public:
    PcmSink sink;
    bool opens = true;
    bool start(PcmSink s) override
    {
        sink = std::move(s);
        return opens;
    }
    void stop() override { sink = nullptr; }
};

// Drops the audio it is given; recognized words reach the manager only when a scene calls
// SceneRecognizer::handler.
class SceneTask final : public RecognitionTask {
    void append(std::span<const float>, int) override {}
    void endAudio() override {}
    void cancel() override {}
};

class SceneRecognizer final : public SpeechRecognizer {
public:
    // Each startTask replaces it, so it belongs to the most recent turn.
    RecognitionHandler handler; // the open turn's
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<RecognitionTask> startTask(bool, RecognitionHandler h) override
    {
        handler = std::move(h);
        return std::make_shared<SceneTask>();
    }
};

class ScenePlayer final : public AudioPlayer {
    bool play(const QString&) override { return true; }
    void stop() override {}
};

struct SceneVoice {
    SceneAuthority* authority;
    SceneCapture* capture;
    SceneRecognizer* recognizer;
    std::unique_ptr<VoiceManager> voice;
    // Holds the reply audio file; the directory is removed when the SceneVoice goes.
    QTemporaryDir replies;

    SceneVoice(Clock& clock, AuthStatus status)
    {
        VoicePlatform platform;
        platform.authority = std::unique_ptr<SceneAuthority>(authority = new SceneAuthority(status));
        platform.capture = std::unique_ptr<SceneCapture>(capture = new SceneCapture);
        platform.recognizer = std::unique_ptr<SceneRecognizer>(recognizer = new SceneRecognizer);
        platform.player = std::make_unique<ScenePlayer>();
        // Captures this, so the path always points into this SceneVoice's own temporary directory.
        platform.replyAudioPath = [this] { return std::optional(replies.filePath(QStringLiteral("zuve_reply.mp3"))); };
        voice = std::make_unique<VoiceManager>(clock, std::move(platform));
    }
    void listenAt(double level)
    {
        voice->requestPermissionsEarly();
        voice->activate(false);
        // A flat signal: each of the 1024 samples is level / LevelGain, sent at 16000 Hz. The sink
        // is set only by SceneCapture::start, so the two calls before this one must have started
        // capture.
        const std::vector<float> samples(1024, float(level / VoiceManager::LevelGain));
        capture->sink(samples, 16000);
    }
};

QImage pills(SnapSession& session)
{
    // idle never listens, so its pill stays at rest.
    SceneVoice idle(session.clock, AuthStatus::Authorized);
    SceneVoice loud(session.clock, AuthStatus::Authorized);
    SceneVoice quiet(session.clock, AuthStatus::Authorized);
    SceneVoice speaking(session.clock, AuthStatus::Authorized);
    loud.listenAt(1.0);
    quiet.listenAt(0.1);
    speaking.listenAt(0.5);
    // The bytes are passed as voice data so that this manager is shown speaking.
    speaking.voice->playVoiceData(QByteArray("ID3"));
    // Lets the managers reach their states before any widget is made.
    session.settle(0.1);

    QWidget canvas;
    canvas.setStyleSheet(QStringLiteral("background: #0b0d12;"));
    canvas.setAttribute(Qt::WA_StyledBackground);
    // The layouts and widgets are parented to canvas and are deleted with it.
    auto* column = new QVBoxLayout(&canvas);
    column->setAlignment(Qt::AlignCenter);
    for (SceneVoice* v : {&idle, &loud, &quiet, &speaking})
        column->addWidget(new ListeningPill(*v->voice, &canvas), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(makeLockButton([] {}, &canvas));
    row->addWidget(makeSeverButton([] {}, &canvas));
    column->addLayout(row);
    canvas.resize(session.size());
    canvas.show();
    session.settle(0.1);
    return canvas.grab().toImage();
}

QImage gate(SnapSession& session, const QString& scene)
{
    // NotDetermined makes the gate ask for the microphone.
    SceneVoice v(session.clock, AuthStatus::NotDetermined);
    PermissionGate gate(*v.voice);
    gate.resize(session.size());
    // Showing the gate asks at once; the first content is drawn without showing it.
    if (scene != u"gate-ask")
        gate.show();
    if (scene == u"gate-denied") {
        // Set before the answer, so whatever reads microphone() after the refusal already sees
        // Denied.
        v.authority->mic = AuthStatus::Denied;
        // pending was stored when showing the gate asked for the microphone.
        v.authority->pending(false);
    }
    session.settle(0.1);
    return gate.grab().toImage();
}

} // namespace

// The window's top row at the scene's width, over the dark background: the microphone missing
// ("voice-row-nomic"), the words being heard ("voice-row-heard"), a long question as sent to a
// connected puck ("voice-row-asked"), or the microphone switched off ("voice-row-off").
QImage row(SnapSession& session, const QString& scene)
{
    SceneVoice v(session.clock, AuthStatus::Authorized);
    if (scene == u"voice-row-asked") {
        BluetoothManager& bt = session.bt(); // made here, so it scans from now on
        // A second of scanning, so the device list has entries before the first one is selected.
        session.settle(1.0);
        bt.select(bt.devices().first());
        bt.connectSelected();
        session.settle(1.0);
        // The manager gets the connected link only after the connection has been asked for.
        v.voice->bt = &session.bt();
    }
    // In the other row scenes this call is what creates the session's link.
    ShellState shell(session.bt(), *v.voice);
    // For voice-row-nomic, SceneCapture::start reports failure when the manager starts the
    // microphone.
    v.capture->opens = scene != u"voice-row-nomic";
    v.voice->requestPermissionsEarly();
    v.voice->activate(false);
    QWidget canvas;
    canvas.setStyleSheet(QStringLiteral("background: #0b0d12;"));
    canvas.setAttribute(Qt::WA_StyledBackground);
    canvas.resize(session.size());
    ControlRow controls(shell, session.clock, &canvas);
    controls.setGeometry(canvas.rect());
    canvas.show();
    session.settle(0.1);
    if (scene == u"voice-row-heard") {
        // Words still being heard, passed with nullopt as the second field.
        v.recognizer->handler({QStringLiteral("what's the weather like on the"), std::nullopt});
    } else if (scene == u"voice-row-asked") {
        v.recognizer->handler({QStringLiteral("remind me what the puck measured in the greenhouse this morning "
                                              "and whether the humidity alarm went off while I was away"),
                               std::nullopt});
        // Waits past the silence timeout so the turn ends and the question is shown as sent.
        session.settle(VoiceManager::SilenceTimeout + 0.1);
    } else if (scene == u"voice-row-off") {
        v.voice->setVoiceOn(false);
    }
    session.settle(0.5);
    return canvas.grab().toImage();
}

std::optional<QImage> voiceScene(const QString& scene, SnapSession& session)
{
    // Matched by prefix, so any "voice-row-…" or "gate-…" name reaches row or gate, which pick
    // their state by the exact name.
    if (scene.startsWith(u"voice-row-"))
        return row(session, scene);
    if (scene == u"voice-pills")
        return pills(session);
    if (scene.startsWith(u"gate-"))
        return gate(session, scene);
    return std::nullopt;
}
