#include "VoiceScenes.h"

#include "SnapSession.h"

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
    AuthStatus mic;
    explicit SceneAuthority(AuthStatus status) : mic(status) {}
    AuthStatus microphone() const override { return mic; }
    AuthStatus speech() const override { return AuthStatus::Authorized; }
    void requestMicrophone(std::function<void(bool)> answer) override { pending = std::move(answer); }
    void requestSpeech(std::function<void(AuthStatus)> answer) override { answer(AuthStatus::Authorized); }
    std::function<void(bool)> pending;
};

class SceneCapture final : public AudioCapture {
public:
    PcmSink sink;
    bool start(PcmSink s) override
    {
        sink = std::move(s);
        return true;
    }
};

class SceneTask final : public RecognitionTask {
    void append(std::span<const float>, int) override {}
    void endAudio() override {}
    void cancel() override {}
};

class SceneRecognizer final : public SpeechRecognizer {
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<RecognitionTask> startTask(bool, RecognitionHandler) override
    {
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
    std::unique_ptr<VoiceManager> voice;
    QTemporaryDir replies;

    SceneVoice(Clock& clock, AuthStatus status)
    {
        VoicePlatform platform;
        platform.authority = std::unique_ptr<SceneAuthority>(authority = new SceneAuthority(status));
        platform.capture = std::unique_ptr<SceneCapture>(capture = new SceneCapture);
        platform.recognizer = std::make_unique<SceneRecognizer>();
        platform.player = std::make_unique<ScenePlayer>();
        platform.replyAudioPath = [this] { return std::optional(replies.filePath(QStringLiteral("zuve_reply.mp3"))); };
        voice = std::make_unique<VoiceManager>(clock, std::move(platform));
    }
    void listenAt(double level)
    {
        voice->requestPermissionsEarly();
        voice->activate(false);
        const std::vector<float> samples(1024, float(level / VoiceManager::LevelGain));
        capture->sink(samples, 16000);
    }
};

QImage pills(SnapSession& session)
{
    SceneVoice idle(session.clock, AuthStatus::Authorized);
    SceneVoice loud(session.clock, AuthStatus::Authorized);
    SceneVoice quiet(session.clock, AuthStatus::Authorized);
    SceneVoice speaking(session.clock, AuthStatus::Authorized);
    loud.listenAt(1.0);
    quiet.listenAt(0.1);
    speaking.listenAt(0.5);
    speaking.voice->playVoiceData(QByteArray("ID3"));
    session.settle(0.1);

    QWidget canvas;
    canvas.setStyleSheet(QStringLiteral("background: #0b0d12;"));
    canvas.setAttribute(Qt::WA_StyledBackground);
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
    SceneVoice v(session.clock, AuthStatus::NotDetermined);
    PermissionGate gate(*v.voice);
    gate.resize(session.size());
    // Showing the gate asks at once; the first content is drawn without showing it.
    if (scene != u"gate-ask")
        gate.show();
    if (scene == u"gate-denied") {
        v.authority->mic = AuthStatus::Denied;
        v.authority->pending(false);
    }
    session.settle(0.1);
    return gate.grab().toImage();
}

} // namespace

std::optional<QImage> voiceScene(const QString& scene, SnapSession& session)
{
    if (scene == u"voice-pills")
        return pills(session);
    if (scene.startsWith(u"gate-"))
        return gate(session, scene);
    return std::nullopt;
}
