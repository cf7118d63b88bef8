#pragma once

#include "VoicePlatform.h"

// The name of the late-loaded library that makes the voice devices, and its entry.
#define ZD_VOICE_LIBRARY "zire-dozever-voice"
#define ZD_VOICE_LIBRARY_ENTRY "zd_make_voice_devices"
using MakeVoiceDevices = void (*)(zd::VoiceDevices*);
