#pragma once

#include "VoiceLibraryEntry.h"
#include "VoicePlatform.h"

namespace zd {

// Stand-ins for the desktop's voice devices that the program can make before its window shows:
// the real devices come from the voice library, which loads once the first frame is out (or at
// the first use before then) and makes them on the main thread. Until then, and for good when the
// library cannot be loaded, they behave as a machine without the device: no microphone opens,
// no file plays, and speech ends at once.
VoiceDevices makeLateVoiceDevices(const QString& libraryName = QStringLiteral(ZD_VOICE_LIBRARY));

} // namespace zd
