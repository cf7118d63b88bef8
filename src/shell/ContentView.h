#pragma once

#include "SectionViews.h"
#include "ShellState.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace zd {

class BluetoothManager;
class Clock;
class VoiceManager;
class ZuveBackground;

// The window's root: the animated background and, over it, the screens the shell state puts on,
// in its stacking order. A screen that comes or goes fades over the duration of the change that
// moved it; one that goes is destroyed when it has faded out, and made afresh when it returns.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 980;
    static constexpr int MinimumHeight = 640;

    ContentView(BluetoothManager& bt, Clock& clock, SectionViewFactory sections = makeSectionView, QWidget* parent = nullptr);
    ~ContentView() override;

    ShellState& shell() { return *m_shell; }
    VoiceManager& voice() { return *m_voice; }
    ZuveBackground* background() const { return m_background; }
    // The widget of a screen that is on (or still fading out); null otherwise.
    QWidget* layerWidget(ShellState::Layer layer) const;
    double layerOpacity(ShellState::Layer layer) const;
    // The screens' widgets bottom to top, as they are stacked.
    QList<QWidget*> stackedWidgets() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Fade {
        QPointer<QWidget> widget;
        double from = 0;
        double to = 1;
        QDateTime start;
        double duration = 0;
        bool leaving = false;
    };

    QWidget* makeLayer(ShellState::Layer layer);
    void sync();
    void stepFades();
    double opacityOf(const Fade& fade) const;
    void restack();
    // Shares the top of the window between the clocks, the header's chip and the controls.
    void fitTopRow();
    // Puts the keyboard focus in the topmost screen when it is elsewhere.
    void focusTopScreen();
    void orderTabChain();

    BluetoothManager& m_bt;
    Clock& m_clock;
    SectionViewFactory m_sections;
    std::unique_ptr<VoiceManager> m_voice;
    std::unique_ptr<ShellState> m_shell;
    ZuveBackground* m_background;
    QHash<ShellState::Layer, Fade> m_layers;
    bool m_fading = false;
};

} // namespace zd
