#include "RevealSequence.h"

#include "StartupAudio.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"

#include <QPointer>

namespace zd {

namespace {
bool isConnected(const BluetoothManager& bt)
{
    return bt.state().is(LinkState::Kind::Connected);
}
} // namespace

RevealSequence::RevealSequence(BluetoothManager& bt, Clock& clock, StartupAudio& audio, std::function<void()> onDone,
                               QObject* parent)
    : QObject(parent), m_bt(bt), m_clock(clock), m_audio(audio), m_onDone(std::move(onDone)), m_connected(isConnected(bt))
{
    connect(&m_bt, &BluetoothManager::stateChanged, this, &RevealSequence::linkStateChanged);
    connect(&m_bt, &BluetoothManager::devicesChanged, this, [this] {
        refreshSearch();
        emit pucksChanged();
    });
    connect(&m_bt, &BluetoothManager::availabilityChanged, this, &RevealSequence::refreshSearch);
}

void RevealSequence::start()
{
    if (started())
        return;
    m_started = m_clock.now();
    m_phaseStart = m_started;
    m_phase = Phase::Initializing;
    m_wordsStart = m_started;
    m_headerWords = reveal::header(m_phase, 1e9, 1e9, 0);
    // The fade counts from the moment the music is heard, not from when it was asked for: the
    // sound system opens a while later, and steps set before then would be lost.
    m_audio.onMusicHeard([self = QPointer(this)] {
        if (self)
            self->fadeMusicIn();
    });
    m_music = 0;
    if (!m_audio.startMusic(QStringLiteral("loading_music")))
        m_music.reset();
    m_clock.after(ChoosingAfter, this, [this] {
        if (m_phase == Phase::Initializing)
            enterPhase(Phase::Choosing);
    });
    emit phaseChanged();
}

void RevealSequence::fadeMusicIn()
{
    // Heard only once the screen is fading out (or after it), the music stays at the volume the
    // fade-out leaves it.
    if (!m_music || fadingOut() || m_musicHeard)
        return;
    m_musicHeard = true;
    for (int k = 0; k <= 8; ++k)
        m_clock.after(k * 0.16, this, [this, k] {
            if (m_music && !fadingOut())
                setMusicVolume(k / 8.0 * MusicVolume);
        });
}

double RevealSequence::t() const
{
    return started() ? m_clock.secondsSince(m_started) : 0;
}

double RevealSequence::tp() const
{
    return started() ? m_clock.secondsSince(m_phaseStart) : 0;
}

std::optional<double> RevealSequence::sinceFadeOut() const
{
    if (!fadingOut())
        return std::nullopt;
    return m_clock.secondsSince(m_fadeStart);
}

QList<reveal::DetectedPuck> RevealSequence::pucks() const
{
    return reveal::detectedPucks(m_bt.devices());
}

QString RevealSequence::header() const
{
    if (m_phase != Phase::Choosing)
        return reveal::header(m_phase, t(), tp(), int(pucks().size()));
    if (!started())
        return {};
    return reveal::typedPrefix(m_headerWords, m_clock.secondsSince(m_wordsStart), reveal::ChoosingTypeDelay,
                               reveal::ChoosingTypeInterval);
}

double RevealSequence::screenOpacity() const
{
    return reveal::screenOpacity(t(), sinceFadeOut());
}

void RevealSequence::enterPhase(Phase phase)
{
    m_phase = phase;
    m_phaseStart = m_clock.now();
    m_wordsStart = m_phaseStart;
    // Long past its typing, the header reads whole.
    m_headerWords = reveal::header(phase, 1e9, 1e9, int(pucks().size()));
    m_words = {};
    if (phase == Phase::Choosing) {
        m_clock.after(reveal::SearchPatience, this, [this] {
            if (m_phase != Phase::Choosing)
                return;
            m_phaseLong = true;
            refreshSearch();
        });
        refreshSearch();
    }
    emit phaseChanged();
}

void RevealSequence::refreshSearch()
{
    if (m_phase != Phase::Choosing || fadingOut())
        return;
    const BluetoothAvailability availability = m_bt.availability();
    const bool scanning = availability == BluetoothAvailability::Ready;
    if (scanning != m_scanning) {
        m_scanning = scanning;
        m_searchedLong = false;
        const quint64 round = ++m_scanRound;
        // Patience counts from the moment the link could look, not from when it could not.
        if (scanning)
            m_clock.after(reveal::SearchPatience, this, [this, round] {
                if (round != m_scanRound)
                    return;
                m_searchedLong = true;
                refreshSearch();
            });
    }
    const int live = int(pucks().size());
    const reveal::SearchWords words = reveal::searchWords(availability, live, m_searchedLong);
    const bool changed = words != m_words;
    m_words = words;
    if (words.header != m_headerWords) {
        m_headerWords = words.header;
        m_wordsStart = m_clock.now();
    }
    if (!m_continueOffered && reveal::offersContinue(availability, live, m_phaseLong)) {
        m_continueOffered = true;
        emit continueOfferedChanged();
    }
    if (changed)
        emit wordsChanged();
}

void RevealSequence::choose(int index)
{
    const QList<ZuveDevice> devices = m_bt.devices();
    if (m_phase != Phase::Choosing || fadingOut() || index < 0 || index >= std::min<int>(int(devices.size()), reveal::MaxCards))
        return;
    const ZuveDevice device = devices[index];
    m_selected = index;
    enterPhase(Phase::Connecting);
    m_bt.select(device);
    m_bt.connectSelected();
    // Goes on even when the link never comes up; goVoiceprint() ignores it if the link did.
    m_clock.after(ConnectFallback, this, [this] { goVoiceprint(); });
}

void RevealSequence::continueWithoutPuck()
{
    if (m_phase != Phase::Choosing || !m_continueOffered || fadingOut())
        return;
    // No puck, so no authentication to stage: straight to the fade, with the music's.
    finishOut();
}

void RevealSequence::linkStateChanged()
{
    const bool connected = isConnected(m_bt);
    const bool cameUp = connected && !m_connected;
    m_connected = connected;
    if (cameUp)
        goVoiceprint();
}

void RevealSequence::goVoiceprint()
{
    // The one guard between the voice stage and a second run of it: a connection and the
    // fallback both lead here, and a connection may also come in any other phase.
    if (m_phase != Phase::Connecting)
        return;
    enterPhase(Phase::VoiceAuthentication);
    m_audio.playOnce(QStringLiteral("zuve_auth"));
    m_clock.after(VoiceStage, this, [this] { afterVoiceprint(); });
}

void RevealSequence::afterVoiceprint()
{
    enterPhase(Phase::IdentityConfirmed);
    m_audio.playOnce(QStringLiteral("zuve_welcomeback"));
    m_clock.after(WelcomeStage, this, [this] { finishOut(); });
}

void RevealSequence::finishOut()
{
    if (fadingOut())
        return;
    if (m_music) {
        const double from = *m_music;
        for (int k = 1; k <= 28; ++k)
            m_clock.after(k / 14.0, this, [this, k, from] {
                if (!m_music)
                    return;
                setMusicVolume((1 - k / 28.0) * from);
                if (k == 28) {
                    m_audio.stopMusic();
                    m_music.reset();
                }
            });
    }
    m_fadeStart = m_clock.now();
    emit fadingOutChanged();
    // Reached once: the voice stage and going on without a puck are guarded, and the fade
    // itself is the guard between them.
    m_clock.after(DoneAfterFade, this, [this] { m_onDone(); });
}

void RevealSequence::setMusicVolume(double volume)
{
    m_music = volume;
    m_audio.setMusicVolume(volume);
}

} // namespace zd
