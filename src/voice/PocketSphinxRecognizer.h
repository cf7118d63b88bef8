#pragma once

#include "VoicePlatform.h"

#include <QThread>

#include <atomic>

namespace zd {

// Speech recognition on this computer with pocketsphinx and Debian's US English model. One
// decoder, loaded on first use on a worker thread and kept for the whole run; each listening turn
// is one utterance of it. Partial transcripts go to the main thread every eighth of a second of audio
// while the decoder hears speech, and whenever the words change.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    static constexpr int SampleRate = 16000;

    explicit PocketSphinxRecognizer(QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us"));
    ~PocketSphinxRecognizer() override;

    // The decoder runs here; there is no remote service to fall back to.
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<RecognitionTask> startTask(bool onDevice, RecognitionHandler handler) override;

    // Loads the decoder now instead of with the first turn; true when it loaded.
    bool preload();
    // Returns once the worker has decoded everything handed to it so far.
    void waitUntilIdle();
    // Seconds spent decoding, and seconds of audio decoded, since construction.
    double decodeSeconds() const { return m_decodeNs.load() / 1e9; }
    double audioSeconds() const { return double(m_decodedSamples.load()) / SampleRate; }

private:
    class Task;
    class Worker;
    QThread m_thread;
    Worker* m_worker; // lives on m_thread
    std::atomic<qint64> m_decodeNs{0};
    std::atomic<qint64> m_decodedSamples{0};
};

} // namespace zd
