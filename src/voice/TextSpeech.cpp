/*
 * Speaks texts through QTextToSpeech, made on the first say, and numbers each say so that only the
 * current utterance's end emits finished. Engine state changes and an engine already in error are
 * both turned into that end.
 */
#include "TextSpeech.h"

#include "core/MainThread.h"

#include <QTextToSpeech>

#include <algorithm>

namespace zd {

TextSpeech::TextSpeech(QObject* parent) : SpeechSynth(parent) {}

TextSpeech::~TextSpeech() = default;

void TextSpeech::say(const QString& text, double rate)
{
    if (!m_engine) {
        m_engine = std::make_unique<QTextToSpeech>();
        connect(m_engine.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            // Ready counts as an end only after Speaking was seen, so the Ready state before
            // speech begins is not taken for one.
            if (state == QTextToSpeech::Speaking)
                m_started = true;
            else if (state == QTextToSpeech::Error || (state == QTextToSpeech::Ready && m_started))
                ended(m_utterance);
        });
    }
    if (m_utterance) {
        m_engine->stop();
        m_utterance = 0;
    }
    const quint64 utterance = ++m_lastUtterance;
    m_utterance = utterance;
    m_started = false;
    // For example, a rate of 0.5 maps to 0, 0.75 to 0.5 and 1.0 to 1; the clamp keeps rates
    // outside [0, 1] within Qt's range.
    m_engine->setRate(std::clamp(qtRate(rate), -1.0, 1.0));
    m_engine->say(text);
    // An engine already in its error state says nothing and reports no change.
    if (m_engine->state() == QTextToSpeech::Error)
        runLater(this, [this, utterance] { ended(utterance); });
}

void TextSpeech::stop()
{
    m_utterance = 0;
    if (m_engine)
        m_engine->stop();
}

void TextSpeech::ended(quint64 utterance)
{
    if (utterance == 0 || utterance != m_utterance)
        return;
    m_utterance = 0;
    m_started = false;
    emit finished();
}

} // namespace zd
