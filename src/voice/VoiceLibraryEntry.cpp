// The voice library's entry: the program loads this library once its window is up and asks it for
// the desktop's voice devices.
#include "MediaFilePlayer.h"
#include "MicrophoneCapture.h"
#include "PocketSphinxRecognizer.h"
#include "TextSpeech.h"
#include "VoiceLibraryEntry.h"

extern "C" Q_DECL_EXPORT void zd_make_voice_devices(zd::VoiceDevices* devices)
{
    devices->capture = std::make_unique<zd::MicrophoneCapture>();
    devices->recognizer = std::make_unique<zd::PocketSphinxRecognizer>();
    devices->player = std::make_unique<zd::MediaFilePlayer>();
    devices->synth = std::make_unique<zd::TextSpeech>();
}
