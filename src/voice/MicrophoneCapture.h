#pragma once

#include "VoicePlatform.h"

#include <QThread>

namespace zd {

// The default input device through Qt Multimedia (PulseAudio or PipeWire), read on a thread of
// its own so that the GUI thread never touches the samples.
class MicrophoneCapture final : public AudioCapture {
public:
    MicrophoneCapture();
    ~MicrophoneCapture() override;

    bool start(PcmSink sink) override;

private:
    class Reader;
    QThread m_thread;
    Reader* m_reader; // lives on m_thread
};

} // namespace zd
