#pragma once

#include "VoicePlatform.h"

namespace zd {

// The voice platform of a Linux desktop: the default microphone, pocketsphinx, GStreamer playback
// and Qt TextToSpeech (made by the voice library once the window is up), the build's generated
// sounds and a private folder for reply audio. A desktop has no per-program microphone or speech
// grant, so its authority reports both authorised.
VoicePlatform makeLinuxVoicePlatform();

} // namespace zd
