#pragma once

#include "ZuveSection.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace zd {

class BluetoothManager;
class VoiceManager;

// The window's top-level state machine: which screens are on, in which stacking order, and what
// happens when each of them finishes, driving the link and the voice manager it is given.
class ShellState : public QObject {
    Q_OBJECT
public:
    // The screens of the window.
    enum class Layer { Background, Gate, Main, Startup, ControlRow, Vault, Lock };
    Q_ENUM(Layer)
    enum class Screen { Gate, Reveal, Main };
    Q_ENUM(Screen)

    struct LayerEntry {
        Layer layer;
        int z;
        friend bool operator==(const LayerEntry&, const LayerEntry&) = default;
    };

    // The platform's default animation.
    static constexpr double DefaultFade = 0.35;

    ShellState(BluetoothManager& bt, VoiceManager& voice, QObject* parent = nullptr);

    BluetoothManager& bt() const { return m_bt; }
    VoiceManager& voice() const { return m_voice; }

    ZuveSection section() const { return m_section; }
    void setSection(ZuveSection section);
    // Asks for the focus to go where the section's work is (the Console's input), as a click on
    // its row means to work there; opening a section by keyboard leaves the focus where it is.
    void enterSection() { emit sectionEntered(); }
    bool showStartup() const { return m_showStartup; }
    bool showVault() const { return m_showVault; }
    int assembleToken() const { return m_assembleToken; }

    Screen screen() const;
    // The screens on now, bottom to top.
    QList<LayerEntry> layers() const;
    bool hasLayer(Layer layer) const;
    // How long the latest change that put `layer` on or took it off fades.
    double fadeDuration(Layer layer) const { return m_fades.value(layer, DefaultFade); }

    // Once, when the window is first shown: routes the link's replies to the voice manager and
    // asks for the permissions.
    void firstDisplay();

    void startupDone();
    void lockPressed();
    void severPressed();
    void vaultClosed();
    void unlocked();

signals:
    void layersChanged();
    void sectionChanged();
    void sectionEntered();
    void assembleTokenChanged();

private:
    // Applies `change` and records `duration` for every screen it puts on or takes off.
    template <typename Change>
    void animate(double duration, Change&& change);

    BluetoothManager& m_bt;
    VoiceManager& m_voice;
    ZuveSection m_section = ZuveSection::Live;
    bool m_showStartup = true;
    bool m_showVault = false;
    int m_assembleToken = 0;
    bool m_firstDisplayDone = false;
    QHash<Layer, double> m_fades;
};

} // namespace zd
