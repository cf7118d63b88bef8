// The Live section in scripted states: the tiles as they build themselves, settled, with and
// without the puck's telemetry, the reveal, and the backup tile in each of its states.
#include "LiveScenes.h"

#include "SnapSession.h"

#include "link/BackupChannel.h"
#include "live/BackupTile.h"
#include "live/LiveView.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "sim/SimPuck.h"

#include <QScrollArea>
#include <QSignalSpy>

namespace {
void connectPearl(SnapSession& session)
{
    zd::BluetoothManager& bt = session.bt();
    session.settleUntil([&] { return !bt.devices().isEmpty(); });
    for (const zd::ZuveDevice& device : bt.devices())
        if (device.id == session.pearl().id)
            bt.select(device);
    bt.connectSelected();
    session.settleUntil([&] { return bt.state().is(zd::LinkState::Kind::Connected); });
}

// Opens the Live section afresh, so that its time starts now.
zd::LiveView* openLive(SnapSession& session, zd::ContentView& window)
{
    window.shell().setSection(zd::ZuveSection::Console);
    session.settle(0.05);
    window.shell().setSection(zd::ZuveSection::Live);
    return window.findChild<zd::LiveView*>();
}

// Brings the backup tile into view.
void scrollToBackup(zd::LiveView* live)
{
    live->scrollArea()->ensureWidgetVisible(live->backupTile(), 0, 16);
}
} // namespace

bool playLiveScene(SnapSession& session, zd::ContentView& window, const QString& scene)
{
    zd::BluetoothManager& bt = session.bt();
    // live-backup-none: the backup tile with no puck connected.
    const bool withPuck = scene.contains(u"telemetry") || (scene.startsWith(u"live-backup") && scene != u"live-backup-none")
                          || scene.startsWith(u"live-reveal");
    if (withPuck)
        connectPearl(session);
    if (scene == u"live-t0") {
        openLive(session, window);
        session.settle(0.02);
    } else if (scene == u"live-mid") {
        openLive(session, window);
        session.settle(4.0);
    } else if (scene == u"live-settled" || scene == u"live-telemetry") {
        openLive(session, window);
        session.settle(18.0);
    } else if (scene.startsWith(u"live-reveal-")) {
        // The reveal starts when the section opens on a connected puck.
        const double e = scene.mid(QStringLiteral("live-reveal-").size()).toDouble();
        openLive(session, window);
        session.settle(std::max(0.02, e));
    } else if (scene.startsWith(u"live-backup-")) {
        zd::LiveView* live = openLive(session, window);
        session.settle(18.0); // every tile home, the last spring included
        scrollToBackup(live);
        zd::sim::SimPuck& puck = *session.pearl().puck;
        if (scene == u"live-backup-40") {
            puck.frameInterval = 2.0; // slow, so the picture is taken between two frames
            live->backupTile()->requestBackup();
            session.settleUntil([&] { return bt.backupProgress() >= 0.4; });
            return true;
        } else if (scene == u"live-backup-done") {
            live->backupTile()->requestBackup();
            session.settleUntil([&] { return bt.backupStatus() == u"done"; });
            // The saved archive is read back on a worker thread: its line is part of the picture.
            QSignalSpy checked(&bt.backup(), &zd::BackupChannel::checkChanged);
            while (bt.backup().check().state == zd::BackupCheck::State::Checking && checked.wait(10000)) {
            }
        } else if (scene == u"live-backup-failed") {
            puck.faults.stallBackupAfterFrames = 1;
            live->backupTile()->requestBackup();
            session.settle(1.0);
            bt.disconnect();
            session.settleUntil([&] { return bt.backupStatus() == u"failed"; });
        } else if (scene != u"live-backup-idle" && scene != u"live-backup-none") {
            return false;
        }
        session.settle(0.5);
    } else {
        return false;
    }
    return true;
}
