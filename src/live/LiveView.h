#pragma once

#include "DashboardLayout.h"
#include "LiveTelemetry.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace zd {

class ActionTile;
class AssembleEffect;
class BackupTile;
class BluetoothManager;
class Clock;
class MindTile;
class NewsTile;
class RevealOverlay;

// The Live section: a scrolling dashboard of animated tiles fed by the simulated assistant feed,
// which it owns and runs while it is shown, and by the link's telemetry and backups. The tiles
// build themselves on screen when the section opens and whenever the assemble token changes; a
// reveal plays when the link becomes connected.
class LiveView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int assembleToken READ assembleToken WRITE setAssembleToken NOTIFY assembleTokenChanged)
public:
    static constexpr double HardenDelay = 11.0;

    LiveView(BluetoothManager& bt, Clock& clock, int assembleToken = 0, QWidget* parent = nullptr);

    int assembleToken() const { return m_assembleToken; }
    void setAssembleToken(int token);

    LiveTelemetry& feed() { return m_feed; }
    MindTile* mindTile() const { return m_mind; }
    NewsTile* newsTile() const { return m_news; }
    BackupTile* backupTile() const { return m_backup; }
    // The action tile titled `title`, or none.
    ActionTile* actionTile(const QString& title) const;
    // The tiles in the order they build themselves: the mind tile, the six action tiles and the
    // backup tile (slots 0 to 7 of 8), then the news tile (slot 8 of 9).
    QList<QWidget*> assembleTiles() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // The assemble effect of each tile, in the order of assembleTiles().
    const QList<AssembleEffect*>& assembly() const { return m_assembly; }
    RevealOverlay* revealOverlay() const { return m_reveal; }

    // Whether the reveal is showing, and how many have been started.
    bool revealing() const;
    int revealsFired() const { return m_revealsFired; }
    const QDateTime& revealStart() const { return m_revealStart; }

signals:
    void assembleTokenChanged();
    // The link became connected while the section is shown, or the section was shown connected.
    void revealFired();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool connected() const;
    void linkStateChanged();
    void showTelemetry();
    void showMind();
    // The action tiles' charts for this frame, made together before anything paints.
    void prepareCharts();
    void scheduleHarden();
    void fire();

    BluetoothManager& m_bt;
    Clock& m_clock;
    int m_assembleToken;
    LiveTelemetry m_feed;
    QScrollArea* m_scroll;
    QWidget* m_board;
    MindTile* m_mind;
    QList<ActionTile*> m_actions;
    NewsTile* m_news;
    BackupTile* m_backup;
    QList<AssembleEffect*> m_assembly;
    RevealOverlay* m_reveal;
    bool m_wasConnected;
    int m_revealsFired = 0;
    QDateTime m_revealStart;
};

} // namespace zd
