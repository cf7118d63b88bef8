#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>

namespace zd {

class Clock;
class VoiceManager;

// What the voice manager heard in the open turn, or the question it sent to the puck, kept for a
// few seconds after its last change and then faded out, so the user can see what was understood
// without it staying on screen. Cleared at once when the voice is locked.
class VoiceCaption : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Heard, Asked };

    static constexpr double Hold = 4.0; // seconds at full strength after the last change
    static constexpr double Fade = 0.8; // seconds of fading after that

    VoiceCaption(VoiceManager& voice, Clock& clock, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    const QString& words() const { return m_words; }
    // Seconds since the words last changed.
    double age() const;
    // How strongly the caption shows now: 1 while held, then down to 0; 0 when there is none.
    double opacity() const;
    // Between the end of the hold and the end of the fade, when it changes from frame to frame.
    bool fading() const;

signals:
    // New words, the fade beginning, or the caption gone.
    void changed();

private:
    void show(Kind kind, const QString& words);
    void clear();

    Clock& m_clock;
    Kind m_kind = Kind::None;
    QString m_words;
    QDateTime m_since;
    std::uint64_t m_change = 0; // which change the pending fade steps belong to
};

// The caption's strength `age` seconds after its last change.
double captionOpacity(double age);

// The caption's one line of plain text: the words as heard, or the question as sent.
QString captionText(VoiceCaption::Kind kind, const QString& words);

} // namespace zd
