/*
 * Assembles the Linux VoicePlatform from three sources: a desktop authority that grants both
 * permissions, the capture, recogniser, player and synthesiser moved out of what
 * makeLateVoiceDevices returns, and two lookups, one for bundled wav sounds and one for the reply
 * audio path.
 */
#include "LinuxVoicePlatform.h"

#include "LateVoiceDevices.h"
#include "ReplyAudioFile.h"

#include "kit/Resources.h"

namespace zd {

namespace {

class DesktopAuthority final : public VoiceAuthority {
public:
    AuthStatus microphone() const override { return AuthStatus::Authorized; }
    AuthStatus speech() const override { return AuthStatus::Authorized; }
    // Both requests call their answer with a grant synchronously, inside the request and before it
    // returns.
    void requestMicrophone(std::function<void(bool)> answer) override { answer(true); }
    void requestSpeech(std::function<void(AuthStatus)> answer) override { answer(AuthStatus::Authorized); }
};

} // namespace

VoicePlatform makeLinuxVoicePlatform()
{
    VoicePlatform platform;
    platform.authority = std::make_unique<DesktopAuthority>();
    VoiceDevices devices = makeLateVoiceDevices();
    platform.capture = std::move(devices.capture);
    platform.recognizer = std::move(devices.recognizer);
    platform.player = std::move(devices.player);
    platform.synth = std::move(devices.synth);
    platform.soundPath = [](const QString& name) { return resourcePath(name, QStringLiteral("wav")); };
    platform.replyAudioPath = [] { return replyAudioPath(); };
    return platform;
}

} // namespace zd
