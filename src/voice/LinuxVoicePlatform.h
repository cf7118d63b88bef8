#pragma once

#include "VoicePlatform.h"

namespace zd {

// The voice platform of a Linux desktop: the default microphone, pocketsphinx, GStreamer playback,
// Qt TextToSpeech, the build's generated sounds and a private folder for reply audio. A desktop
// has no per-program microphone or speech grant, so its authority reports both authorised.
VoicePlatform makeLinuxVoicePlatform();

} // namespace zd
