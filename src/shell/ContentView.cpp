#include "ContentView.h"

#include "ControlRow.h"
#include "DesktopNotifications.h"
#include "HeaderBar.h"
#include "MainLayout.h"
#include "RunLogButton.h"
#include "Sidebar.h"
#include "TopRow.h"

#include "link/BluetoothManager.h"
#include "kit/Easing.h"
#include "kit/FrameClock.h"
#include "kit/ZuveBackground.h"
#include "startup/DisconnectVault.h"
#include "startup/LockScreen.h"
#include "startup/StartupReveal.h"
#include "voice/LinuxVoicePlatform.h"
#include "voice/VoiceControls.h"
#include "voice/VoiceManager.h"

#include <QApplication>

#include <algorithm>
#include <QGraphicsOpacityEffect>

namespace zd {

using Layer = ShellState::Layer;

ContentView::ContentView(BluetoothManager& bt, Clock& clock, SectionViewFactory sections, QWidget* parent)
    : QWidget(parent),
      m_bt(bt),
      m_clock(clock),
      m_sections(std::move(sections)),
      m_voice(std::make_unique<VoiceManager>(clock, makeLinuxVoicePlatform())),
      m_shell(std::make_unique<ShellState>(bt, *m_voice))
{
    setWindowTitle(QStringLiteral("ZireDozever"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    m_background = new ZuveBackground(0.5, this);
    auto energy = [this] { m_background->setEnergy(m_bt.state().is(LinkState::Kind::Connected) ? 1.1 : 0.5); };
    connect(&m_bt, &BluetoothManager::stateChanged, this, energy);
    energy();
    connect(m_shell.get(), &ShellState::layersChanged, this, &ContentView::sync);
    // An upload or a backup that ends while the user is elsewhere is told on the desktop; choosing
    // the notice comes back to the section that shows it.
    auto* notices = new DesktopNotifications(m_bt, this, QDBusConnection::sessionBus(), this);
    connect(notices, &DesktopNotifications::sectionRequested, m_shell.get(), &ShellState::setSection);
    connect(&FrameClock::current(), &FrameClock::ticked, this, [this] {
        if (m_fading)
            stepFades();
    });
    sync();
}

ContentView::~ContentView()
{
    // The screens hold on to the shell state and the voice manager: they go first.
    for (const Fade& fade : std::as_const(m_layers))
        delete fade.widget;
}

QWidget* ContentView::makeLayer(Layer layer)
{
    ShellState& shell = *m_shell;
    switch (layer) {
    case Layer::Background:
        return nullptr;
    case Layer::Gate:
        return new PermissionGate(*m_voice, this);
    case Layer::Main: {
        auto* main = new MainLayout(shell, m_clock, m_sections, this);
        connect(main->header(), &HeaderBar::chipWidthChanged, this, &ContentView::fitTopRow);
        // After the section's view is made: its controls join the end of the chain.
        connect(&shell, &ShellState::sectionChanged, this, &ContentView::orderTabChain);
        return main;
    }
    case Layer::Startup:
        return new StartupReveal(m_bt, [&shell] { shell.startupDone(); }, this);
    case Layer::ControlRow: {
        auto* row = new ControlRow(shell, m_clock, this);
        connect(row, &ControlRow::controlsWidthChanged, this, &ContentView::fitTopRow);
        return row;
    }
    case Layer::Vault:
        return new DisconnectVault([&shell] { shell.vaultClosed(); }, this);
    case Layer::Lock:
        return new LockScreen([&shell] { shell.unlocked(); }, this);
    }
    return nullptr;
}

void ContentView::sync()
{
    const QList<ShellState::LayerEntry> on = m_shell->layers();
    const QDateTime now = m_clock.now();
    QSet<Layer> wanted;
    for (const ShellState::LayerEntry& entry : on)
        if (entry.layer != Layer::Background)
            wanted.insert(entry.layer);

    for (const Layer layer : wanted) {
        Fade& fade = m_layers[layer];
        if (fade.widget && !fade.leaving)
            continue;
        // A screen there before the window first shows is simply there: nothing was on screen to
        // fade from (the start-up screen brings its own fade from black).
        const double current = fade.widget ? opacityOf(fade) : isVisible() ? 0.0 : 1.0;
        if (!fade.widget) {
            fade.widget = makeLayer(layer);
            fade.widget->setGeometry(rect());
        }
        fade = {fade.widget, current, 1.0, now, m_shell->fadeDuration(layer), false};
        fade.widget->show();
    }
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it) {
        if (wanted.contains(it.key()) || it->leaving)
            continue;
        *it = {it->widget, opacityOf(*it), 0.0, now, m_shell->fadeDuration(it.key()), true};
    }
    restack();
    fitTopRow();
    orderTabChain();
    stepFades();
    focusTopScreen();
}

bool ContentView::focusNextPrevChild(bool next)
{
    // Tab passes over a screen on its way out, as clicks do.
    const auto leaving = [this](const QWidget* w) {
        return std::any_of(m_layers.cbegin(), m_layers.cend(),
                           [w](const Fade& fade) { return fade.leaving && fade.widget && fade.widget->isAncestorOf(w); });
    };
    const QWidget* start = focusWidget();
    // Bounded: with every other control on the way out, the chain would never come back to one.
    for (int step = 0; step < 256; ++step) {
        if (!QWidget::focusNextPrevChild(next))
            return false;
        const QWidget* now = focusWidget();
        if (!now || !leaving(now) || now == start)
            break;
    }
    return true;
}

void ContentView::orderTabChain()
{
    // Tab goes from the sidebar's rows into the section, and only then to the controls along the
    // top and the sidebar's footer, which would otherwise come first as they are made first.
    auto* main = qobject_cast<MainLayout*>(layerWidget(Layer::Main));
    QWidget* row = layerWidget(Layer::ControlRow);
    if (!main || !row)
        return;
    QList<QWidget*> trailing;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (row->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            trailing << w;
    if (QWidget* footer = main->sidebar()->eventButton())
        trailing << footer;
    // Qt ignores a tab order that starts at a widget taking no focus, so the chain is joined at
    // the last one that takes it.
    QWidget* last = previousInFocusChain();
    while (last != this && (trailing.contains(last) || last->focusPolicy() == Qt::NoFocus))
        last = last->previousInFocusChain();
    for (QWidget* w : std::as_const(trailing)) {
        if (last->nextInFocusChain() != w)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

void ContentView::focusTopScreen()
{
    // The control row belongs with the main layout: it is never the screen the focus goes to.
    static const QHash<Layer, int> z = {{Layer::Main, 0},    {Layer::Startup, 100}, {Layer::Vault, 200},
                                        {Layer::Lock, 300},  {Layer::Gate, 400}};
    QWidget* top = nullptr;
    int topZ = -1;
    for (auto it = m_layers.cbegin(); it != m_layers.cend(); ++it)
        if (it->widget && !it->leaving && z.contains(it.key()) && z[it.key()] > topZ) {
            top = it->widget;
            topZ = z[it.key()];
        }
    if (!top)
        return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* row = layerWidget(Layer::ControlRow);
    const bool inTop = focus && (top->isAncestorOf(focus) || (topZ == 0 && row && row->isAncestorOf(focus)));
    if (inTop && focus->isVisible())
        return;
    if (auto* main = qobject_cast<MainLayout*>(top)) {
        if (QWidget* start = main->focusStart())
            start->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Else the first control of the screen in the tab order.
    for (QWidget* w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain())
        if (top->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(top) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void ContentView::fitTopRow()
{
    auto* main = qobject_cast<MainLayout*>(layerWidget(Layer::Main));
    auto* row = qobject_cast<ControlRow*>(layerWidget(Layer::ControlRow));
    if (!main || !row)
        return;
    HeaderBar* header = main->header();
    const TopRowPlan plan = planTopRow(
        {width(), row->clocksLeft(), row->controlsWidth(), row->widestControlsWidth(), header->chipWidths()});
    header->setChipReserve(plan.chipReserve);
    header->setChipDetail(plan.chipDetail, plan.chipRoom);
    row->arrangeClocks(plan.clocks);
}

double ContentView::opacityOf(const Fade& fade) const
{
    const double p = easedProgress(m_clock.secondsSince(fade.start), fade.duration);
    return fade.from + (fade.to - fade.from) * p;
}

void ContentView::stepFades()
{
    bool moving = false;
    bool removed = false;
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        Fade& fade = *it;
        const bool finished = m_clock.secondsSince(fade.start) >= fade.duration;
        if (fade.leaving && finished) {
            delete fade.widget;
            it = m_layers.erase(it);
            removed = true;
            continue;
        }
        const double opacity = finished ? fade.to : opacityOf(fade);
        if (opacity >= 1.0) {
            fade.widget->setGraphicsEffect(nullptr);
        } else {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(fade.widget->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect;
                fade.widget->setGraphicsEffect(effect);
            }
            effect->setOpacity(opacity);
        }
        // A screen on its way out no longer takes clicks.
        fade.widget->setAttribute(Qt::WA_TransparentForMouseEvents, fade.leaving);
        moving = moving || !finished;
        ++it;
    }
    if (removed)
        focusTopScreen(); // the focus may have been in the screen that went
    if (moving != m_fading) {
        m_fading = moving;
        if (m_fading)
            FrameClock::current().attach(this);
        else
            FrameClock::current().detach(this);
    }
}

void ContentView::restack()
{
    m_background->lower();
    for (QWidget* widget : stackedWidgets())
        widget->raise();
}

QList<QWidget*> ContentView::stackedWidgets() const
{
    // Screens still fading out keep their place in the order of their z values.
    static const QHash<Layer, int> z = {{Layer::Main, 0},    {Layer::ControlRow, 50}, {Layer::Startup, 100},
                                        {Layer::Vault, 200}, {Layer::Lock, 300},       {Layer::Gate, 400}};
    QList<Layer> layers = m_layers.keys();
    std::stable_sort(layers.begin(), layers.end(), [](Layer a, Layer b) { return z.value(a) < z.value(b); });
    QList<QWidget*> widgets;
    for (const Layer layer : layers)
        if (m_layers[layer].widget)
            widgets.append(m_layers[layer].widget);
    return widgets;
}

QWidget* ContentView::layerWidget(Layer layer) const
{
    const auto it = m_layers.find(layer);
    return it == m_layers.end() ? nullptr : it->widget.data();
}

double ContentView::layerOpacity(Layer layer) const
{
    const auto it = m_layers.find(layer);
    if (it == m_layers.end())
        return 0;
    return m_clock.secondsSince(it->start) >= it->duration ? it->to : opacityOf(*it);
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shell->firstDisplay();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    for (const Fade& fade : std::as_const(m_layers))
        if (fade.widget)
            fade.widget->setGeometry(rect());
    fitTopRow();
}

} // namespace zd
