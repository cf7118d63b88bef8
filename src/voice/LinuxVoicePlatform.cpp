#include "LinuxVoicePlatform.h"

#include "MediaFilePlayer.h"
#include "MicrophoneCapture.h"
#include "PocketSphinxRecognizer.h"
#include "ReplyAudioFile.h"
#include "TextSpeech.h"

#include "kit/Resources.h"

namespace zd {

namespace {

class DesktopAuthority final : public VoiceAuthority {
public:
    AuthStatus microphone() const override { return AuthStatus::Authorized; }
    AuthStatus speech() const override { return AuthStatus::Authorized; }
    void requestMicrophone(std::function<void(bool)> answer) override { answer(true); }
    void requestSpeech(std::function<void(AuthStatus)> answer) override { answer(AuthStatus::Authorized); }
};

} // namespace

VoicePlatform makeLinuxVoicePlatform()
{
    VoicePlatform platform;
    platform.authority = std::make_unique<DesktopAuthority>();
    platform.capture = std::make_unique<MicrophoneCapture>();
    platform.recognizer = std::make_unique<PocketSphinxRecognizer>();
    platform.player = std::make_unique<MediaFilePlayer>();
    platform.synth = std::make_unique<TextSpeech>();
    platform.soundPath = [](const QString& name) { return resourcePath(name, QStringLiteral("wav")); };
    platform.replyAudioPath = [] { return replyAudioPath(); };
    return platform;
}

} // namespace zd
