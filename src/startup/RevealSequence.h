#pragma once

#include "RevealLook.h"
#include "SearchWords.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace zd {

class BluetoothManager;
class Clock;
class StartupAudio;

// The start-up sequence's phases, timers and guards: initializing, then choosing one of the
// discovered pucks, connecting to it, a staged voice authentication and the identity confirmed,
// ending in a fade and one call of `onDone`. While choosing it follows the link's availability:
// it says why Bluetooth cannot be used, or that no puck was found, and then offers to go on
// without a puck, which fades out to `onDone` at once. Every delay runs on the clock; steps are
// never cancelled, and each that may come late checks the phase first, so a late one changes nothing.
class RevealSequence : public QObject {
    Q_OBJECT
public:
    using Phase = reveal::Phase;

    static constexpr double ChoosingAfter = 6.5;
    static constexpr double ConnectFallback = 12.0;
    static constexpr double VoiceStage = 5.6;
    static constexpr double WelcomeStage = 8.7;
    static constexpr double DoneAfterFade = 1.5;
    static constexpr double MusicVolume = 0.85;

    RevealSequence(BluetoothManager& bt, Clock& clock, StartupAudio& audio, std::function<void()> onDone,
                   QObject* parent = nullptr);

    // On first appearance: sets the clocks going and fades the music in. Only the first call acts.
    void start();
    // A card was chosen: effective only while choosing, and only for a card that is shown.
    void choose(int index);
    // The user goes on without a puck: effective only while choosing, once it is offered.
    void continueWithoutPuck();

    bool started() const { return m_started.isValid(); }
    Phase phase() const { return m_phase; }
    double t() const;
    double tp() const;
    std::optional<int> selected() const { return m_selected; }
    bool fadingOut() const { return m_fadeStart.isValid(); }
    // Seconds since the fade-out began, while fading.
    std::optional<double> sinceFadeOut() const;
    // The music's volume as last set, or none once it is stopped (or never played).
    std::optional<double> musicVolume() const { return m_music; }

    QList<reveal::DetectedPuck> pucks() const;
    QString header() const;
    // What the choosing phase says while it looks (empty words in the other phases).
    const reveal::SearchWords& searchWords() const { return m_words; }
    // The header's whole words, as they will read once typed.
    const QString& headerWords() const { return m_headerWords; }
    // Going on without a puck is offered; once offered it stays for the rest of the phase, so it
    // never moves away from under a pointer that is about to press it.
    bool continueOffered() const { return m_continueOffered; }
    double screenOpacity() const;

signals:
    void phaseChanged();
    void pucksChanged();
    void fadingOutChanged();
    void wordsChanged();
    void continueOfferedChanged();

private:
    void enterPhase(Phase phase);
    void linkStateChanged();
    void goVoiceprint();
    void afterVoiceprint();
    void finishOut();
    // Follows the link into the choosing phase's words and offer.
    void refreshSearch();
    void setMusicVolume(double volume);
    // The music is heard: its fade-in starts.
    void fadeMusicIn();

    BluetoothManager& m_bt;
    Clock& m_clock;
    StartupAudio& m_audio;
    std::function<void()> m_onDone;
    QDateTime m_started;
    QDateTime m_phaseStart;
    QDateTime m_fadeStart;
    QDateTime m_wordsStart; // when the header's words last changed: they are typed from there
    QString m_headerWords;
    reveal::SearchWords m_words;
    bool m_scanning = false;     // the link was ready to scan at the last look
    bool m_searchedLong = false; // ...and has been for SearchPatience seconds
    bool m_phaseLong = false;    // the choosing phase has lasted SearchPatience seconds
    quint64 m_scanRound = 0;     // tells a patience timer of this scan from one of an earlier scan
    bool m_continueOffered = false;
    Phase m_phase = Phase::Initializing;
    std::optional<int> m_selected;
    std::optional<double> m_music;
    bool m_musicHeard = false;
    bool m_connected;
};

} // namespace zd
