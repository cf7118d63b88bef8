#pragma once

#include "VoicePlatform.h"

#include <memory>

class QTextToSpeech;

namespace zd {

// Texts spoken by Qt TextToSpeech (flite on Debian). An engine that cannot speak, as flite
// without a sound device cannot, reports the utterance finished at once: a turn never sticks.
class TextSpeech final : public SpeechSynth {
    Q_OBJECT
public:
    explicit TextSpeech(QObject* parent = nullptr);
    ~TextSpeech() override;

    void say(const QString& text, double rate) override;
    void stop() override;

    // Qt's rate runs from -1 to 1 around the voice's normal speed at 0.
    static double qtRate(double rate) { return (rate - 0.5) * 2.0; }

private:
    void ended(quint64 utterance);

    std::unique_ptr<QTextToSpeech> m_engine;
    quint64 m_utterance = 0; // the utterance being spoken; 0 for none
    quint64 m_lastUtterance = 0;
    bool m_started = false;  // the engine has reported speaking the current utterance
};

} // namespace zd
