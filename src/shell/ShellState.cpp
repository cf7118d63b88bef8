/*
 * Holds the window's screen state and turns it into the stack of layers the window shows.
 * `layers()` is rebuilt on every call from the voice manager's permission and lock state and from
 * the startup and vault flags. `animate` takes a snapshot of the layers before and after a change
 * and records the fade for each layer that came on or went off, then emits `layersChanged`. The
 * button handlers drive the link and the voice manager and change the flags through `animate`.
 */
#include "ShellState.h"

#include "link/BluetoothManager.h"
#include "voice/VoiceManager.h"

#include <QPointer>

#include <algorithm>

namespace zd {

ShellState::ShellState(BluetoothManager& bt, VoiceManager& voice, QObject* parent)
    : QObject(parent), m_bt(bt), m_voice(voice)
{
    // The voice manager has already changed by the time this runs, so this call mainly emits
    // `layersChanged` for the window to read the layers again.
    connect(&m_voice, &VoiceManager::permStateChanged, this, [this] { animate(DefaultFade, [] {}); });
    connect(&m_voice, &VoiceManager::lockedChanged, this, [this] {
        if (!m_voice.locked()) {
            // The token only rises when the lock is lifted, so the Live view replays its assemble
            // effect each time the user unlocks.
            ++m_assembleToken;
            emit assembleTokenChanged();
        }
        animate(DefaultFade, [] {});
    });
}

void ShellState::setSection(ZuveSection section)
{
    // Choosing the current section again emits nothing, so DetailSwitch does not destroy and
    // rebuild its view.
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

ShellState::Screen ShellState::screen() const
{
    // Until the window first shows, nobody has been asked: the desktop's answer (on Linux, given at
    // once) decides then whether the gate comes up.
    const ZuvePermState permission = m_voice.permState();
    // Unknown counts as granted here; any other state that is not Granted brings up the gate.
    if (permission != ZuvePermState::Granted && permission != ZuvePermState::Unknown)
        return Screen::Gate;
    return m_showStartup ? Screen::Reveal : Screen::Main;
}

QList<ShellState::LayerEntry> ShellState::layers() const
{
    QList<LayerEntry> on{{Layer::Background, 0}};
    // The gate hides everything but the background, even the lock screen.
    if (screen() == Screen::Gate) {
        on.append({Layer::Gate, 400});
        return on;
    }
    if (!m_showStartup)
        on.append({Layer::Main, 0});
    else
        on.append({Layer::Startup, 100});
    if (!m_showStartup)
        on.append({Layer::ControlRow, 50});
    if (m_showVault)
        on.append({Layer::Vault, 200});
    if (m_voice.locked())
        on.append({Layer::Lock, 300});
    // The stable sort keeps Main after Background, since both sit at z 0: with no startup, a vault
    // and a lock, the order is Background 0, Main 0, ControlRow 50, Vault 200, Lock 300.
    std::stable_sort(on.begin(), on.end(), [](const LayerEntry& a, const LayerEntry& b) { return a.z < b.z; });
    return on;
}

bool ShellState::hasLayer(Layer layer) const
{
    const QList<LayerEntry> on = layers();
    return std::any_of(on.begin(), on.end(), [layer](const LayerEntry& e) { return e.layer == layer; });
}

template <typename Change>
void ShellState::animate(double duration, Change&& change)
{
    const QList<LayerEntry> before = layers();
    change();
    const QList<LayerEntry> after = layers();
    const auto contains = [](const QList<LayerEntry>& list, Layer layer) {
        return std::any_of(list.begin(), list.end(), [layer](const LayerEntry& e) { return e.layer == layer; });
    };
    for (const Layer layer : {Layer::Gate, Layer::Main, Layer::Startup, Layer::ControlRow, Layer::Vault, Layer::Lock})
        if (contains(before, layer) != contains(after, layer))
            m_fades[layer] = duration;
    emit layersChanged();
}

void ShellState::firstDisplay()
{
    if (m_firstDisplayDone)
        return;
    m_firstDisplayDone = true;
    m_voice.bt = &m_bt;
    // The callbacks are held by the link and check the pointer, so a deleted voice manager gets no
    // calls.
    QPointer<VoiceManager> voice(&m_voice);
    m_bt.onZuveReply = [voice](const QString& text) {
        if (voice)
            voice->setReplyText(text);
    };
    m_bt.onZuveVoice = [voice](const QByteArray& bytes) {
        if (voice)
            voice->playVoiceData(bytes);
    };
    m_voice.requestPermissionsEarly();
}

void ShellState::startupDone()
{
    m_voice.activate(false);
    // The fade of 1.6 is recorded for Startup going off and for Main and ControlRow coming on.
    animate(1.6, [this] { m_showStartup = false; });
}

void ShellState::lockPressed()
{
    // The lock screen comes with the voice manager's own change of `locked`.
    m_voice.lock();
}

void ShellState::severPressed()
{
    animate(DefaultFade, [this] { m_showVault = true; });
}

void ShellState::vaultClosed()
{
    m_bt.disconnect();
    m_bt.startScan();
    animate(0.8, [this] { m_showVault = false; });
    // These are two calls, so the vault records 0.8, and Startup, Main and ControlRow record 0.6.
    animate(0.6, [this] { m_showStartup = true; });
}

void ShellState::unlocked()
{
    // This goes through the voice manager's `lockedChanged`, which raises the assemble token and
    // fades the Lock layer off.
    m_voice.setLocked(false);
    m_voice.activate(false);
}

} // namespace zd
