/*
 * Builds the live dashboard: a scroll area over a board widget that places the mind, six action,
 * news and backup tiles whenever its width changes. Signal connections keep the tiles' text in
 * step with the link and the simulated feed. The feed starts and stops as the section is shown and
 * hidden, and a reveal overlay plays when a puck connects while the section is visible. Action
 * tiles are found by their translated title, so each title function must give the same text the
 * tile was built with. A change of the assemble token reruns every tile's assemble effect.
 */
#include "LiveView.h"

#include "ActionTile.h"
#include "BackupTile.h"
#include "LiveDerived.h"
#include "LivePalette.h"
#include "MindTile.h"
#include "NewsTile.h"
#include "RevealOverlay.h"

#include "link/BluetoothManager.h"
#include "kit/AssembleEffect.h"
#include "kit/BackgroundBeneath.h"
#include "kit/FrameClock.h"
#include "kit/PoolThreadPainting.h"
#include "kit/SeeThroughScroll.h"
#include "kit/ZuveButton.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>

namespace zd {

namespace {
using LinkKind = LinkState::Kind;

// Each title is translated on every call, and tiles are found by comparing these strings, so the
// titles must stay distinct.
QString SIGNALS() { return QCoreApplication::translate("Live", "SIGNALS"); }
QString MODEL_WATCH() { return QCoreApplication::translate("Live", "MODEL WATCH"); }
QString PUCK_FLEET() { return QCoreApplication::translate("Live", "PUCK FLEET"); }
QString APPROVALS() { return QCoreApplication::translate("Live", "APPROVALS"); }
QString ON_DEVICE() { return QCoreApplication::translate("Live", "ON-DEVICE"); }
QString THERMAL() { return QCoreApplication::translate("Live", "THERMAL"); }

// The dashboard's canvas inside the scroll area: lays the tiles out for its width.
class Board : public QWidget {
public:
    // Set by the view after construction; a resize before that lays nothing out.
    std::function<void(int)> layOut;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (layOut)
            layOut(width());
    }
};
} // namespace

LiveView::LiveView(BluetoothManager& bt, Clock& clock, int assembleToken, QWidget* parent)
    : QWidget(parent), m_bt(bt), m_clock(clock), m_assembleToken(assembleToken), m_feed(clock)
{
    setAccessibleName(QCoreApplication::translate("Live", "Live"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* board = new Board;
    m_board = board;

    m_mind = new MindTile(m_board);
    using Identity = ActionTile::Identity;
    for (const Identity& identity : {Identity{SIGNALS(), LivePalette::CY(), QStringLiteral("spark"), 146, 0.3},
                             Identity{MODEL_WATCH(), LivePalette::VI(), QStringLiteral("spark"), 246, 0.9},
                             Identity{PUCK_FLEET(), LivePalette::GN(), QStringLiteral("dots"), 118, 1.5},
                             Identity{APPROVALS(), LivePalette::MG(), QStringLiteral("ring"), 116, 2.1},
                             Identity{ON_DEVICE(), LivePalette::OKGREEN(), QStringLiteral("bars"), 204, 2.7},
                             Identity{THERMAL(), LivePalette::OR(), QStringLiteral("ring"), 150, 3.3}})
        m_actions.append(new ActionTile(identity, m_board));
    // These two tiles keep fixed text, while the others are filled from the link and the feed.
    actionTile(SIGNALS())->setText(QCoreApplication::translate("Live", "3 NEW"), QCoreApplication::translate("Live", "2 flagged for you · Decoder replied"));
    actionTile(APPROVALS())->setText(QCoreApplication::translate("Live", "2 PENDING"), QCoreApplication::translate("Live", "ship-gate review · your call"));
    m_news = new NewsTile(m_board);
    m_backup = new BackupTile(bt.backup(), m_clock, m_board);
    // The backup tile is given a plain geometry rather than a home.
    board->layOut = [this](int width) {
        const DashboardLayout layout = dashboardLayout(width);
        m_mind->setHome(layout.mind);
        actionTile(SIGNALS())->setHome(layout.signals_);
        actionTile(MODEL_WATCH())->setHome(layout.modelWatch);
        actionTile(PUCK_FLEET())->setHome(layout.fleet);
        actionTile(APPROVALS())->setHome(layout.approvals);
        actionTile(ON_DEVICE())->setHome(layout.onDevice);
        actionTile(THERMAL())->setHome(layout.thermal);
        m_news->setHome(layout.news);
        m_backup->setGeometry(layout.backup);
    };
    // The board is never shorter than the layout computed for a width of zero.
    m_board->setMinimumHeight(dashboardLayout(0).height);
    setSeeThroughWidget(*m_scroll, m_board);
    // The dashboard lies straight on the window's background: the background's own motion then
    // repaints the viewport and the tiles over it, not every container from the window down.
    new BackgroundBeneath(*m_scroll->viewport());
    const QList<QWidget*> tiles = assembleTiles();
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        // The news tile came last to the group: it is the one slot of nine.
        const bool news = tiles[i] == m_news;
        // Every other tile passes its list position, 0 to 7, as its slot out of eight.
        m_assembly.append(new AssembleEffect(clock, *tiles[i], news ? 8 : int(i), news ? 9 : 8));
    }
    m_reveal = new RevealOverlay(clock, this);
    // Tab reaches the backup tile's buttons in reading order.
    QWidget::setTabOrder(m_backup->showButton(), m_backup->backupButton());

    // Recorded before the first linkStateChanged() call below, so constructing the view with a
    // puck already connected plays no reveal.
    m_wasConnected = connected();
    connect(&bt, &BluetoothManager::stateChanged, this, &LiveView::linkStateChanged);
    connect(&bt, &BluetoothManager::telemetryChanged, this, &LiveView::showTelemetry);
    connect(&m_feed, &LiveTelemetry::streamChanged, this, &LiveView::showMind);
    // The tile receives the motion rather than a number, so it can ease between ticks; it is also
    // set once here so it has a level before the first tick.
    connect(&m_feed, &LiveTelemetry::mindEnergyChanged, this, [this] { m_mind->setEnergy(m_feed.mindEnergyMotion()); });
    m_mind->setEnergy(m_feed.mindEnergyMotion());
    connect(&FrameClock::current(), &FrameClock::ticked, this, &LiveView::prepareCharts);
    // Both handlers run once so the tiles show the current state before any signal arrives.
    showTelemetry();
    linkStateChanged();
}

ActionTile* LiveView::actionTile(const QString& title) const
{
    // Returns null when no tile has the title; the callers here pass only the six titles that were
    // built and use the result directly.
    for (ActionTile* tile : m_actions)
        if (tile->identity().title == title)
            return tile;
    return nullptr;
}

QList<QWidget*> LiveView::assembleTiles() const
{
    // The order sets each tile's assemble slot: mind first, the action tiles in layout order, then
    // backup, then news.
    QList<QWidget*> tiles{m_mind};
    for (const QString& title : {SIGNALS(), MODEL_WATCH(), PUCK_FLEET(), APPROVALS(), ON_DEVICE(), THERMAL()})
        tiles.append(actionTile(title));
    tiles << m_backup << m_news;
    return tiles;
}

void LiveView::prepareCharts()
{
    // Runs on every display frame tick, so it returns at once while the section is hidden.
    if (!isVisible())
        return;
    // Only visible tiles are asked, and a tile with nothing to move returns an empty job that is
    // skipped.
    std::vector<std::function<void()>> jobs;
    for (ActionTile* tile : m_actions)
        if (tile->isVisible())
            if (auto job = tile->chartMotionJob())
                jobs.push_back(std::move(job));
    // One handoff for them all: each wakes the pool and the window's thread once.
    if (!jobs.empty())
        paintOnPoolThread([&] {
            for (const auto& job : jobs)
                job();
        });
}

bool LiveView::connected() const
{
    return m_bt.state().is(LinkKind::Connected);
}

void LiveView::setAssembleToken(int token)
{
    // An unchanged token is ignored, so only a new one restarts the effects.
    if (token == m_assembleToken)
        return;
    m_assembleToken = token;
    for (AssembleEffect* effect : m_assembly)
        effect->run();
    scheduleHarden();
    emit assembleTokenChanged();
}

void LiveView::linkStateChanged()
{
    const bool now = connected();
    const ActionTileText fleet = fleetText(now);
    actionTile(PUCK_FLEET())->setText(fleet.big, fleet.sub);
    m_backup->setConnected(now);
    // Only a change from disconnected to connected counts; staying connected or disconnecting
    // plays nothing.
    const bool became = now && !m_wasConnected;
    m_wasConnected = now;
    // While the section is hidden the change is still recorded, and showEvent() decides afresh
    // when it appears.
    if (became && isVisible())
        fire();
}

void LiveView::showTelemetry()
{
    const std::optional<PuckTelemetry>& telemetry = m_bt.telemetry();
    // The three tiles driven by telemetry; the fleet tile follows the link state instead.
    for (auto [title, text] : {std::pair{MODEL_WATCH(), modelWatchText(telemetry)}, std::pair{ON_DEVICE(), onDeviceText(telemetry)},
                               std::pair{THERMAL(), thermalText(telemetry)}})
        actionTile(title)->setText(text.big, text.sub);
    // The mind tile depends on telemetry too, because the puck's conversation replaces the demo
    // stream.
    showMind();
}

void LiveView::showMind()
{
    m_mind->setLines(mindLines(m_bt.telemetry(), m_feed.stream()));
}

void LiveView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is not the section appearing again.
    if (event->spontaneous())
        return;
    // Restarting keeps the feed's values and its place in the script.
    m_feed.start();
    scheduleHarden();
    // Read again on showing because a connection made while hidden played no reveal; a puck that
    // is already connected gets one now.
    m_wasConnected = connected();
    if (m_wasConnected)
        fire();
}

void LiveView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the tick chain, so a hidden section spends no ticks on the feed.
    if (!event->spontaneous())
        m_feed.stop();
}

void LiveView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll area is sized here by hand to fill the view.
    m_scroll->setGeometry(rect());
}

void LiveView::scheduleHarden()
{
    // The mind tile leaves its hardened state now and returns to it after HardenDelay.
    m_mind->setHardened(false);
    // A later call leaves an earlier pending switch alone, as the platform's queued steps do.
    m_clock.after(HardenDelay, this, [this] { m_mind->setHardened(true); });
}

bool LiveView::revealing() const
{
    return m_reveal->playing();
}

void LiveView::fire()
{
    // The time and count are recorded before the overlay starts, so listeners of revealFired() see
    // them already set.
    m_revealStart = m_clock.now();
    ++m_revealsFired;
    m_reveal->play();
    emit revealFired();
}

} // namespace zd
