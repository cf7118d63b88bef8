#pragma once

#include "VoicePlatform.h"

#include <QMediaDevices>
#include <QThread>

namespace zd {

// The default input device through Qt Multimedia (PulseAudio or PipeWire), read on a thread of
// its own so that the GUI thread never touches the samples. Follows the system's default input
// when asked to start again, and says when the inputs change.
class MicrophoneCapture final : public AudioCapture {
    Q_OBJECT
public:
    MicrophoneCapture();
    ~MicrophoneCapture() override;

    bool start(PcmSink sink) override;
    void stop() override;

private:
    QMediaDevices m_devices;
    class Reader;
    QThread m_thread;
    Reader* m_reader; // lives on m_thread
};

} // namespace zd
