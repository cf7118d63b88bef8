// The Live section against the simulated puck on virtual time: the reveal on connecting, the
// hardening of the mind tile, the feed running while the section is shown, tile values from the
// puck's telemetry, the backup tile through each of its states, the hover look and the news item
// by time. Colours are read from what the widgets paint.
#include "LinkFixture.h"
#include "Painted.h"
#include "PrivateHomeMain.h"

#include "kit/FrameClock.h"
#include "kit/ProgressLine.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveTheme.h"
#include "link/BackupChannel.h"
#include "link/BackupSpool.h"
#include "kit/AssembleEffect.h"
#include "kit/PixelMask.h"
#include "live/ActionTile.h"
#include "live/BackupTile.h"
#include "live/LivePalette.h"
#include "live/LiveView.h"
#include "live/MindTile.h"
#include "live/NewsTile.h"
#include "live/RevealOverlay.h"
#include "sim/SimPuck.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace zd;

namespace {
// A Live section over a link with one simulated puck nearby.
struct LiveFixture {
    // Holds the virtual clock, the simulated world and the link (bt) that every other member is
    // built over, so it is declared first: members are made in declaration order and destroyed in
    // reverse.
    LinkFixture link;
    // Set in the constructor to the puck that addPuck returned from link.world; tests reach the
    // simulated puck's frame interval and faults through it.
    sim::SimDevice* puck = nullptr;
    // Held by pointer, so it is created in the constructor after link.start() and not with the
    // other members; tests tick it by hand to paint a frame at a chosen moment.
    std::unique_ptr<FrameClock> frames;
    // Declared last, so it is destroyed first, before the frame clock and the link it was built
    // over.
    std::unique_ptr<LiveView> view;

    // Adds the one puck before starting the link, then builds the frame clock and the view over
    // the link's clock; the view is sized but not shown, so each test chooses when it appears.
    LiveFixture()
    {
        puck = &link.world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50);
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        view = std::make_unique<LiveView>(*link.bt, link.clock);
        view->resize(1000, 760);
    }
    // True only while the link's state is of the Connected kind; any other kind counts as not
    // connected.
    bool connected() const { return link.bt->state().is(LinkState::Kind::Connected); }
    // Hands the connection to the link fixture, aimed at this fixture's one puck.
    void connect() { link.connectTo(*puck); }
    // Asks the link to drop, then runs virtual time until the state leaves Connected, so a caller
    // sees the link down as soon as this returns.
    void disconnect()
    {
        link.bt->disconnect();
        link.advanceUntil([this] { return !connected(); });
    }
    // Performs one named step from a data table; a name that is none of the four does nothing.
    void act(const QString& step)
    {
        if (step == u"show")
            view->show();
        else if (step == u"hide")
            view->hide();
        else if (step == u"connect")
            connect();
        else if (step == u"disconnect")
            disconnect();
    }
    // Dereferences the pointer unchecked, so it requires the view to have a backup tile.
    BackupTile& backup() { return *view->backupTile(); }
};

// The backup button's label and symbol are painted in the live green (not the dimmed grey).
bool paintsLit(QWidget* button)
{
    // Takes the strongest ink the button paints and passes it to painted::close against the live
    // green with a tolerance of 60.
    return painted::close(painted::strongestInk(painted::pixelsOf(button)), LivePalette::OKGREEN(), 60);
}

// Composites a translucent colour over an opaque background, each channel being colour × a +
// background × (1 − a); for example, the live green at alpha 0.72 over black keeps 72 % of each of
// its channels.
QColor over(const QColor& colour, const QColor& background = Qt::black)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + background.redF() * (1 - a)),
                            float(colour.greenF() * a + background.greenF() * (1 - a)),
                            float(colour.blueF() * a + background.blueF() * (1 - a)));
}
} // namespace

// Each slot builds its own fixture and clock, so no state passes between test functions except the
// backup folder on disk.
class LiveViewTest : public QObject {
    Q_OBJECT

private slots:
    // Run before and after every test function, so no backup left by one test is seen by the next.
    void init() { removeBackupFolder(); }
    void cleanup() { removeBackupFolder(); }

    // Each _data slot feeds rows to the slot of the same name.
    void revealPlaysOnConnecting_data();
    void revealPlaysOnConnecting();
    void revealCloses();
    void hardening_data();
    void hardening();
    void mindTileLooksAtChosenTimes_data();
    void mindTileLooksAtChosenTimes();
    void feedRunsWhileShown();
    void tilesShowThePucksTelemetry_data();
    void tilesShowThePucksTelemetry();
    void backupThroughTheSimulatedPuck_data();
    void backupThroughTheSimulatedPuck();
    void checkLineShowsUnderAFinishedBackupOnly_data();
    void checkLineShowsUnderAFinishedBackupOnly();
    void hoverLightsAnActionTile();
    void newsTileFollowsTheReferenceTime_data();
    void newsTileFollowsTheReferenceTime();
    void tokenChangeIsAnnounced();
    void newsItemFadesIntoTheNext();
    void tilesAssembleAtChosenTimes_data();
    void tilesAssembleAtChosenTimes();
    void tokenChangeReplaysTheAssembly();
};

// Each row lists steps for LiveFixture::act and, for each step, the running count of reveals
// expected after it; the two lists must be equally long, because the test indexes fired by step.
void LiveViewTest::revealPlaysOnConnecting_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("fired"); // reveals played after each step

    QTest::newRow("connect while shown") << QStringList{"show", "connect"} << QList<int>{0, 1};
    QTest::newRow("shown while connected") << QStringList{"connect", "show"} << QList<int>{0, 1};
    // Disconnecting never adds a reveal, so the count stays at 1.
    QTest::newRow("disconnect never plays") << QStringList{"connect", "show", "disconnect"} << QList<int>{0, 1, 1};
    QTest::newRow("connect again plays again") << QStringList{"show", "connect", "disconnect", "connect"} << QList<int>{0, 1, 1, 2};
    QTest::newRow("connect while not shown") << QStringList{"connect"} << QList<int>{0};
    // Showing again while still connected plays a second reveal; hiding alone never adds one.
    QTest::newRow("shown again while connected") << QStringList{"connect", "show", "hide", "show"} << QList<int>{0, 1, 1, 2};
    // The reveal needs both conditions: connecting while hidden plays nothing until the section is
    // shown.
    QTest::newRow("connected while hidden, then shown") << QStringList{"show", "hide", "connect", "show"} << QList<int>{0, 0, 0, 1};
}

// After each step the view's counter must equal the row's entry, and at the end revealFired must
// have been emitted as often as the last count, so the counter and the signal agree.
void LiveViewTest::revealPlaysOnConnecting()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, fired);
    LiveFixture live;
    QSignalSpy announced(live.view.get(), &LiveView::revealFired);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        live.act(steps[i]);
        QVERIFY2(live.view->revealsFired() == fired[i],
                 qPrintable(QStringLiteral("after %1: %2 reveals").arg(steps[i]).arg(live.view->revealsFired())));
    }
    QCOMPARE(announced.size(), fired.last());
}

void LiveViewTest::revealCloses()
{
    LiveFixture live;
    live.connect();
    live.view->show();
    QVERIFY(live.view->revealing());
    // The view is shown while already connected, so the reveal starts at the moment of showing.
    QCOMPARE(live.view->revealStart(), live.link.clock.now());
    QVERIFY(live.view->revealOverlay()->isVisible());
    // It fades out 4.3 s after it began, over a second, and is gone.
    live.link.clock.advance(RevealOverlay::CloseAfterSeconds + RevealOverlay::FadeOutSeconds - 0.05);
    QVERIFY(live.view->revealing());
    // Stopping 0.05 s short of close plus fade leaves the reveal running; the next 0.1 s passes
    // its end, so the end lies in that window.
    live.link.clock.advance(0.1);
    QVERIFY(!live.view->revealing());
    QVERIFY(live.view->revealOverlay()->isHidden());
    // Disconnecting does not bring it back.
    live.disconnect();
    live.link.clock.advance(1);
    QVERIFY(live.view->revealOverlay()->isHidden());
}

// Rows give an optional token change and, for ascending times in seconds since showing, whether
// the mind tile is hardened at each.
void LiveViewTest::hardening_data()
{
    QTest::addColumn<double>("tokenChangeAt"); // negative: none
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QList<bool>>("hardened");

    // The tile hardens 11 s after the section appears, which falls between 10.95 s and 11.05 s.
    QTest::newRow("11 s after appearing") << -1.0 << QList<double>{0, 10.95, 11.05, 30} << QList<bool>{false, false, true, true};
    // A change at 20 s softens the tile at once, and it hardens again 11 s later, between 30.95 s
    // and 31.05 s.
    QTest::newRow("a token change softens at once") << 20.0 << QList<double>{19.9, 20.0, 30.95, 31.05}
                                                    << QList<bool>{true, false, false, true};
    // A switch already pending from appearing is not cancelled by a later change.
    QTest::newRow("an earlier switch still comes") << 5.0 << QList<double>{4.9, 5.0, 11.05, 16.05}
                                                   << QList<bool>{false, false, true, true};
}

void LiveViewTest::hardening()
{
    QFETCH(double, tokenChangeAt);
    QFETCH(QList<double>, times);
    QFETCH(QList<bool>, hardened);
    LiveFixture live;
    live.view->show();
    double now = 0;
    bool changed = false;
    for (qsizetype i = 0; i < times.size(); ++i) {
        // The token is bumped once, at the first listed time not earlier than the change; the
        // clock first runs to the change itself, so the change happens at its exact time and not
        // at the sample time.
        if (!changed && tokenChangeAt >= 0 && times[i] >= tokenChangeAt) {
            live.link.clock.advance(tokenChangeAt - now);
            now = tokenChangeAt;
            // Adding one yields a token different from the current one; setting an equal token is
            // not announced as a change (see tokenChangeIsAnnounced).
            live.view->setAssembleToken(live.view->assembleToken() + 1);
            changed = true;
        }
        // Advances by the difference from the previous time, so the times must ascend; a zero step
        // checks the state at the moment of the change.
        live.link.clock.advance(times[i] - now);
        now = times[i];
        QVERIFY2(live.view->mindTile()->hardened() == hardened[i], qPrintable(QStringLiteral("at %1 s").arg(times[i])));
    }
}

// The expected look of a lone mind tile at a chosen energy and time since setHardened: soft, the
// opacity runs from 0.24 calm to 0.36 full; solid, from 0.55 to 0.85; the fill goes from 0.08 to
// 0.3.
void LiveViewTest::mindTileLooksAtChosenTimes_data()
{
    QTest::addColumn<bool>("hardened");
    QTest::addColumn<double>("since"); // seconds since the switch
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("fill");

    QTest::newRow("soft, calm") << false << 0.0 << 0.0 << 0.24 << 0.08;
    QTest::newRow("soft, full") << false << 0.0 << 1.0 << 0.36 << 0.08;
    QTest::newRow("hardening begins") << true << 0.0 << 1.0 << 0.36 << 0.08;
    // Half-way through the 2.2 s ease, at 1.1 s, both values sit at their midpoints: opacity (0.36
    // + 0.85) / 2 = 0.605 and fill (0.08 + 0.3) / 2 = 0.19.
    QTest::newRow("half-way: the ease is symmetric") << true << 1.1 << 1.0 << (0.36 + 0.85) / 2 << 0.19;
    QTest::newRow("solid, full") << true << 2.2 << 1.0 << 0.85 << 0.3;
    QTest::newRow("solid, calm") << true << 5.0 << 0.0 << 0.55 << 0.3;
}

void LiveViewTest::mindTileLooksAtChosenTimes()
{
    QFETCH(bool, hardened);
    QFETCH(double, since);
    QFETCH(double, energy);
    // A bare tile on its own virtual clock, with no view or link; the FrameClock is made over the
    // clock before the tile, as in MindFixture.
    VirtualClock clock;
    FrameClock frames(clock);
    MindTile tile;
    // Both values are equal, as in MindFixture, so the energy holds steady and only the hardening
    // changes over time.
    tile.setEnergy(EasedLevel{energy, energy, {}, 0, {}});
    tile.setHardened(hardened);
    clock.advance(since);
    const MindTile::Look look = tile.lookAt(clock.now());
    QFETCH(double, opacity);
    QFETCH(double, fill);
    QVERIFY2(qAbs(look.opacity - opacity) < 1e-6, qPrintable(QString::number(look.opacity)));
    QVERIFY2(qAbs(look.fillOpacity - fill) < 1e-6, qPrintable(QString::number(look.fillOpacity)));
    // Border and glow radius follow the energy alone, and the glow strength follows it times the
    // opacity: at energy 1 the border is 0.6, the radius 24 and the glow 0.36 × opacity.
    QCOMPARE(look.borderOpacity, 0.18 + 0.42 * energy);
    QCOMPARE(look.glowRadius, 13 + 11 * energy);
    QCOMPARE(look.glowOpacity, (0.12 + 0.24 * energy) * look.opacity);
}

void LiveViewTest::feedRunsWhileShown()
{
    LiveFixture live;
    // Five seconds pass while the view is hidden, and the feed must not have moved.
    live.link.clock.advance(5);
    QCOMPARE(live.view->feed().idx(), 0); // not shown yet
    live.view->show();
    // The extra 0.01 s lands just past the second tick, so no check falls exactly on a tick.
    live.link.clock.advance(LiveTelemetry::TickSeconds * 2 + 0.01);
    QCOMPARE(live.view->feed().idx(), 2);
    // After two ticks the tile holds two lines, the newest being the feed's line at index 1.
    QCOMPARE(live.view->mindTile()->lines().size(), 2);
    QCOMPARE(live.view->mindTile()->lines().last().text, LiveTelemetry::lines().at(1).text);
    live.view->hide();
    // Ten seconds hidden leave the index at 2, so the feed pauses and does not catch up when shown
    // again.
    live.link.clock.advance(10);
    QCOMPARE(live.view->feed().idx(), 2);
    live.view->show();
    // One tick after showing again reaches index 3, so no ticks were stored up while the view was
    // hidden.
    live.link.clock.advance(LiveTelemetry::TickSeconds + 0.01);
    QCOMPARE(live.view->feed().idx(), 3);
    QCOMPARE(live.view->mindTile()->lines().last().text, LiveTelemetry::lines().at(2).text);
}

// Rows of telemetry JSON with the tile texts expected after it; an empty sample sends nothing.
void LiveViewTest::tilesShowThePucksTelemetry_data()
{
    QTest::addColumn<QByteArray>("sample"); // empty: none arrived
    QTest::addColumn<QString>("modelWatch");
    QTest::addColumn<QString>("onDevice");
    QTest::addColumn<QString>("onDeviceSub");
    QTest::addColumn<QString>("thermal");
    QTest::addColumn<QString>("firstLine"); // the mind tile's first line, prefix and text

    const QString demo = LiveTelemetry::lines().at(0).text;
    QTest::newRow("none yet") << QByteArray() << "0 RESIDENT" << "—" << "0 models · AES link · encrypted" << "—" << demo;
    // From the full sample: mdl 5 gives 5 RESIDENT, mu 7.63 shows to one decimal as 7.6 over mt 16
    // GB, and t 41.7 shows as 41°C.
    QTest::newRow("full sample") << QByteArray(R"({"t":41.7,"mu":7.63,"mt":16,"mdl":5})") << "5 RESIDENT" << "7.6 / 16 GB"
                                 << "5 models · AES link · encrypted" << "41°C" << demo;
    // Without mt the memory figure is a dash, and without t the thermal figure is too, although mu
    // and mdl arrived.
    QTest::newRow("partial sample") << QByteArray(R"({"mu":7.63,"mdl":2})") << "2 RESIDENT" << "—"
                                    << "2 models · AES link · encrypted" << "—" << demo;
    // The out-of-range t and mt show as dashes rather than being printed, while mdl 1 still
    // counts.
    QTest::newRow("huge figures") << QByteArray(R"({"t":1e300,"mu":3,"mt":1e20,"mdl":1})") << "1 RESIDENT" << "—"
                                  << "1 models · AES link · encrypted" << "—" << demo;
    // The first chat entry becomes the mind tile's first line: its w of ZUVE shows as the prefix
    // "Zuve: " and its t as the text.
    QTest::newRow("chat from the puck") << QByteArray(R"({"chat":[{"w":"ZUVE","t":"Morning."},{"w":"Zevu","t":"hi"}]})")
                                        << "0 RESIDENT" << "—" << "0 models · AES link · encrypted" << "—" << "Zuve: Morning.";
    // An empty chat list keeps the demo stream's first line, while the other fields still apply: t
    // 30 gives 30°C.
    QTest::newRow("empty chat: the demo stream") << QByteArray(R"({"chat":[],"t":30})") << "0 RESIDENT" << "—"
                                                 << "0 models · AES link · encrypted" << "30°C" << demo;
}

void LiveViewTest::tilesShowThePucksTelemetry()
{
    QFETCH(QByteArray, sample);
    LiveFixture live;
    live.view->show();
    // Two ticks of the demo feed run first, so the sample lands on a tile that already shows demo
    // lines.
    live.link.clock.advance(LiveTelemetry::TickSeconds * 2 + 0.01);
    if (!sample.isEmpty()) {
        live.link.bt->handleTelemetry(sample);
        // Settles the clock so that work queued by the sample runs before the tiles are read.
        live.link.clock.settle();
    }
    QTEST(live.view->actionTile(QStringLiteral("MODEL WATCH"))->big(), "modelWatch");
    QTEST(live.view->actionTile(QStringLiteral("ON-DEVICE"))->big(), "onDevice");
    QTEST(live.view->actionTile(QStringLiteral("ON-DEVICE"))->sub(), "onDeviceSub");
    QTEST(live.view->actionTile(QStringLiteral("THERMAL"))->big(), "thermal");
    const MindLine first = live.view->mindTile()->lines().value(0);
    QTEST(first.prefix + first.text, "firstLine");
}

void LiveViewTest::backupThroughTheSimulatedPuck_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("success") << "success";
    QTest::newRow("stalled, then the link ends") << "stalled";
    QTest::newRow("the archive cannot be saved") << "unsaved";
}

void LiveViewTest::backupThroughTheSimulatedPuck()
{
    QFETCH(QString, outcome);
    LiveFixture live;
    live.view->show();
    BackupTile& tile = live.backup();
    // Before any connection the status asks for the puck, and the button is neither enabled nor
    // lit.
    QCOMPARE(tile.statusLabel()->text(), QStringLiteral("connect your puck to back it up"));
    QVERIFY(!tile.backupButton()->isEnabled());
    QVERIFY(!paintsLit(tile.backupButton()));
    live.connect();
    QCOMPARE(tile.statusLabel()->text(), QStringLiteral("Pull your puck's encrypted config & state to this device"));
    QVERIFY(tile.backupButton()->isEnabled());
    QCOMPARE(tile.backupButton()->accessibleName(), QStringLiteral("BACK UP NOW"));
    // The button takes focus through Tab, which the Return press below relies on.
    QVERIFY(tile.backupButton()->focusPolicy() & Qt::TabFocus);
    QVERIFY(tile.progressLine()->isHidden());

    sim::SimPuck& puck = *live.puck->puck;
    // Frames every 0.05 s keep the transfer short in virtual time.
    puck.frameInterval = 0.05;
    if (outcome == u"stalled")
        puck.faults.stallBackupAfterFrames = 1;
    if (outcome == u"unsaved") {
        // A file where the backups folder should be: the archive has nowhere to go.
        QDir().mkpath(QFileInfo(backupFolderPath()).absolutePath());
        // Opening for writing creates a plain file at the folder's path, and the file stays after
        // blocker closes at the end of this block.
        QFile blocker(backupFolderPath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Return on the focused button asks for the backup, as a click does.
    tile.backupButton()->setFocus();
    QTest::keyClick(tile.backupButton(), Qt::Key_Return);
    // Runs the link until progress shows, with a limit of 5; its result is not checked here,
    // because the status check below catches a backup that never started.
    live.link.advanceUntil([&] { return live.link.bt->backupProgress() > 0; }, 5);
    QCOMPARE(live.link.bt->backupStatus(), QStringLiteral("backing"));
    QCOMPARE(tile.backupButton()->text(), QStringLiteral("BACKING UP…"));
    QVERIFY(!tile.backupButton()->isEnabled());
    QVERIFY(paintsLit(tile.backupButton())); // still the live green: the puck is there
    QVERIFY(tile.progressLine()->isVisibleTo(&tile));
    // The progress line shows the channel's own progress value, not a separate count.
    QCOMPARE(tile.progressLine()->value(), live.link.bt->backupProgress());
    QVERIFY(tile.showButton()->isHidden());

    QUrl opened;
    // Replaces the opener, so clicking Show in folder records the URL instead of opening a folder.
    tile.setFolderOpener([&opened](const QUrl& file) { opened = file; });
    if (outcome == u"success") {
        QVERIFY(live.link.advanceUntil([&] { return live.link.bt->backupStatus() == u"done"; }, 30));
        QCOMPARE(tile.statusLabel()->text(), QStringLiteral("Backed up · your puck's config is safe on this computer"));
        QVERIFY(tile.backupButton()->isEnabled());
        QCOMPARE(tile.backupButton()->text(), QStringLiteral("BACK UP NOW"));
        QVERIFY(tile.progressLine()->isHidden());
        QVERIFY(tile.showButton()->isVisibleTo(&tile));
        QCOMPARE(tile.showButton()->accessibleName(), QStringLiteral("Show in folder"));
        QTest::mouseClick(tile.showButton(), Qt::LeftButton);
        // The URL handed to the opener is the channel's last backup URL, and the file it names
        // exists on disk.
        QCOMPARE(opened, *live.link.bt->lastBackupURL());
        QVERIFY(QFile::exists(opened.toLocalFile()));
        const QColor ink = painted::strongestInk(painted::pixelsOf(tile.statusLabel()));
        // The success status is painted in the live green at 72 % over black, checked with close's
        // default tolerance.
        QVERIFY2(painted::close(ink, over(withOpacity(LivePalette::OKGREEN(), 0.72))), qPrintable(ink.name()));
        return;
    }
    if (outcome == u"stalled") {
        // Two more seconds pass: the stalled backup is still backing, short of complete, with the
        // button held.
        live.link.clock.advance(2);
        QCOMPARE(live.link.bt->backupStatus(), QStringLiteral("backing"));
        QVERIFY(live.link.bt->backupProgress() < 1);
        QVERIFY(!tile.backupButton()->isEnabled());
        live.disconnect();
        // The end of the link reaches the backup once the central reports it.
        live.link.advanceUntil([&] { return live.link.bt->backupStatus() != u"backing"; }, 5);
    } else {
        // In the unsaved case the transfer runs and then cannot be saved; the test waits, with a
        // limit of 30, for any status other than backing.
        QVERIFY(live.link.advanceUntil([&] { return live.link.bt->backupStatus() != u"backing"; }, 30));
    }
    // Both failing paths end in failed.
    QCOMPARE(live.link.bt->backupStatus(), QStringLiteral("failed"));
    // Without a puck the button cannot be pressed: the line says what makes trying again possible.
    QCOMPARE(tile.statusLabel()->text(), live.connected() ? QStringLiteral("Backup failed — try again")
                                                          : QStringLiteral("Backup failed — connect your puck to try again"));
    const QColor ink = painted::strongestInk(painted::pixelsOf(tile.statusLabel()));
    QVERIFY2(painted::close(ink, Zuve::danger(), 60), qPrintable(ink.name()));
    QVERIFY(tile.progressLine()->isHidden());
    QVERIFY(tile.showButton()->isHidden());
    // The button follows the connection: it is enabled only while the puck is still there, which
    // after the stalled path's disconnect it is not.
    QCOMPARE(tile.backupButton()->isEnabled(), live.connected());
    // Reconnects when needed, so both paths end by checking the same try-again state.
    if (!live.connected())
        live.connect();
    QVERIFY(tile.backupButton()->isEnabled()); // try again
    QVERIFY(paintsLit(tile.backupButton()));
    QCOMPARE(tile.statusLabel()->text(), QStringLiteral("Backup failed — try again"));
}

void LiveViewTest::checkLineShowsUnderAFinishedBackupOnly_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("whole archive") << false;
    QTest::newRow("archive failing its CRC") << true;
}

void LiveViewTest::checkLineShowsUnderAFinishedBackupOnly()
{
    QFETCH(bool, damaged);
    LiveFixture live;
    live.view->show();
    BackupTile& tile = live.backup();
    sim::SimPuck& puck = *live.puck->puck;
    // Sets the fault flag for the damaged row before any backup is asked for.
    puck.faults.damageBackupCrc = damaged;
    // No check line shows before a backup has finished.
    QVERIFY(tile.checkLabel()->isHidden());
    live.connect();
    tile.requestBackup();
    QVERIFY(live.link.advanceUntil([&] { return live.link.bt->backupStatus() == u"done"; }, 30));
    // The archive is read back on a worker thread; its answer arrives as an event.
    const BackupChannel& backup = live.link.bt->backup();
    QSignalSpy checked(&backup, &BackupChannel::checkChanged);
    // Loops while the check reports Checking, waiting each time for the next checkChanged; the
    // state is tested before each wait, so a check that has already finished needs no signal.
    while (backup.check().state == BackupCheck::State::Checking)
        QVERIFY(checked.wait(60000)); // only a broken checker reaches the limit
    QVERIFY(tile.checkLabel()->isVisibleTo(&tile));
    QVERIFY(puck.configuration.size() > 1);
    // Damaged: a fixed message in the danger colour. Whole: a count of the puck's configuration
    // files, for example "Holds 3 files" for three.
    const QString expected = damaged ? QStringLiteral("Damaged (bad CRC) — file kept")
                                     : QStringLiteral("Holds %1 files").arg(puck.configuration.size());
    QCOMPARE(tile.checkLabel()->text(), expected);
    const QColor ink = painted::strongestInk(painted::pixelsOf(tile.checkLabel()));
    if (damaged)
        QVERIFY2(painted::close(ink, Zuve::danger(), 60), qPrintable(ink.name()));
    else
        QVERIFY2(!painted::close(ink, Zuve::danger(), 60), qPrintable(ink.name()));
    // A new backup under way hides the last one's line.
    tile.requestBackup();
    // The test waits for backing again, at which point the last result's line must be hidden.
    QVERIFY(live.link.advanceUntil([&] { return live.link.bt->backupStatus() == u"backing"; }, 5));
    QVERIFY(tile.checkLabel()->isHidden());
}

void LiveViewTest::hoverLightsAnActionTile()
{
    LiveFixture live;
    live.view->show();
    ActionTile* tile = live.view->actionTile(QStringLiteral("SIGNALS"));
    QVERIFY(tile);
    live.link.clock.advance(14); // built and home
    live.frames->tick();
    const double t = tile->referenceNow();
    // At rest the border is 1 wide at opacity 0.5.
    QCOMPARE(tile->borderAt(t).width, 1.0);
    QCOMPARE(tile->borderAt(t).opacity, 0.5);
    // An empty spot inside the tile's margin shows its fill.
    const QPoint spot(tile->width() / 2, 6);
    const QColor calm = painted::pixelsOf(tile).pixelColor(spot);
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QApplication::sendEvent(tile, &enter);
    QVERIFY(tile->hovering());
    // Hovering thickens the border to 1.7.
    QCOMPARE(tile->borderAt(t).width, 1.7);
    // The border pulses: 0.45 at sin 4t = -1, 0.9 at sin 4t = 1.
    const double peak = (M_PI / 2) / 4;
    QVERIFY(qAbs(tile->borderAt(peak).opacity - 0.9) < 1e-9);
    QVERIFY(qAbs(tile->borderAt(3 * peak).opacity - 0.45) < 1e-9);
    const QColor lit = painted::pixelsOf(tile).pixelColor(spot);
    // The lit fill is bluer and greener than the calm fill at the same spot.
    QVERIFY2(lit.blue() > calm.blue() && lit.green() > calm.green(), qPrintable(calm.name() + " → " + lit.name()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    QVERIFY(!tile->hovering());
    // After Leave, the spot paints exactly its calm colour again.
    QCOMPARE(painted::pixelsOf(tile).pixelColor(spot), calm);
}

void LiveViewTest::newsTileFollowsTheReferenceTime_data()
{
    // The virtual clock starts on a whole multiple of 20 seconds past the reference date.
    QTest::addColumn<double>("after");
    QTest::addColumn<int>("index");
    QTest::newRow("0 s") << 0.0 << 0;
    QTest::newRow("4.9 s") << 4.9 << 0;
    QTest::newRow("5 s") << 5.0 << 1;
    // The rows agree with index = floor(t / 5) mod 4: 14 s gives 2, 17.5 s gives 3, and 21 s wraps
    // to 0.
    QTest::newRow("14 s") << 14.0 << 2;
    QTest::newRow("17.5 s") << 17.5 << 3;
    QTest::newRow("21 s") << 21.0 << 0;
}

void LiveViewTest::newsTileFollowsTheReferenceTime()
{
    QFETCH(double, after);
    QFETCH(int, index);
    VirtualClock clock;
    // Checks the premise the rows rest on: the clock starts on a 20 s boundary, so index 0 shows
    // at 0 s.
    QCOMPARE(std::fmod(referenceSeconds(clock.now()), 20.0), 0.0);
    FrameClock frames(clock);
    NewsTile tile;
    tile.resize(320, NewsTile::Height);
    clock.advance(after);
    QCOMPARE(tile.currentIndex(), index);
    tile.grab(); // paints the item of the moment
    // The accessible description names the headline of the item just painted.
    QCOMPARE(tile.accessibleDescription(), newsItems().at(index).headline);
}

void LiveViewTest::newsItemFadesIntoTheNext()
{
    VirtualClock clock;
    FrameClock frames(clock);
    NewsTile tile;
    tile.resize(320, NewsTile::Height);
    // At 4.9 s the first item still shows, 0.1 s before it gives way at 5 s.
    clock.advance(4.9);
    const QImage before = painted::pixelsOf(&tile);
    clock.advance(0.27); // 0.07 s into the next item's fade of 0.35 s
    const QImage during = painted::pixelsOf(&tile);
    clock.advance(0.5);
    const QImage after = painted::pixelsOf(&tile);
    // The headline's area: the old text still shows through the new one, then only the new one.
    const QRect headline(13, 40, 294, 50);
    // Before, mid-fade and after are three different pictures of the headline.
    QVERIFY(before.copy(headline) != after.copy(headline));
    QVERIFY(during.copy(headline) != after.copy(headline));
    QVERIFY(during.copy(headline) != before.copy(headline));
    // 0.1 s more changes nothing: the 0.35 s fade had ended at 5.35 s, before after was taken at
    // 5.67 s.
    clock.advance(0.1);
    QCOMPARE(painted::pixelsOf(&tile).copy(headline), after.copy(headline));
}

void LiveViewTest::tokenChangeIsAnnounced()
{
    LiveFixture live;
    QSignalSpy changed(live.view.get(), &LiveView::assembleTokenChanged);
    // Setting through the property system reaches the same setter, and the token reads back as 3.
    live.view->setProperty("assembleToken", 3);
    QCOMPARE(live.view->assembleToken(), 3);
    // Setting the same value again emits nothing, so the spy counts a single change.
    live.view->setAssembleToken(3);
    QCOMPARE(changed.size(), 1);
    // Nine tiles assemble: the mind tile first, the backup tile at index 7 and the news tile last.
    QCOMPARE(live.view->assembleTiles().size(), 9);
    QCOMPARE(live.view->assembleTiles().first(), live.view->mindTile());
    QCOMPARE(live.view->assembleTiles().at(7), live.view->backupTile());
    QCOMPARE(live.view->assembleTiles().at(8), live.view->newsTile());
}

void LiveViewTest::tilesAssembleAtChosenTimes_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<int>("tile"); // in the order of assembleTiles(): 8 is the news tile
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("home");
    QTest::addColumn<double>("cover"); // the cover's progress; negative: none yet

    // The cover runs over 5.5 s from each tile's start, so at 0.01 s the mind tile's cover is 0.01
    // / 5.5.
    QTest::newRow("mind tile at once") << 0.01 << 0 << true << false << 0.01 / 5.5;
    QTest::newRow("thermal before its turn") << 5.0 << 6 << false << false << -1.0;
    // Thermal's turn comes at 5.1 s: at 5.0 s it has not started, and at 5.2 s its cover is 0.1 /
    // 5.5.
    QTest::newRow("thermal after its turn") << 5.2 << 6 << true << false << (5.2 - 5.1) / 5.5;
    QTest::newRow("backup tile at 5.95 s") << 6.0 << 7 << true << false << (6.0 - 5.95) / 5.5;
    QTest::newRow("news tile waits for 6.8 s") << 6.7 << 8 << false << false << -1.0;
    QTest::newRow("news tile at 6.8 s") << 6.9 << 8 << true << false << (6.9 - 6.8) / 5.5;
    // All tiles except the news tile spring home at 12.7 s; the news tile starts 0.85 s after the
    // backup tile and springs 0.85 s later as well, at 13.55 s.
    QTest::newRow("the eight spring home at 12.7 s") << 12.75 << 3 << true << true << 1.0;
    // At 12.75 s the news cover is (12.75 − 6.8) / 5.5 ≈ 1.08; the check clamps both values to 1.
    QTest::newRow("…but not the news tile") << 12.75 << 8 << true << false << (12.75 - 6.8) / 5.5;
    QTest::newRow("news tile springs at 13.55 s") << 13.6 << 8 << true << true << 1.0;
    QTest::newRow("settled") << 17.0 << 5 << true << true << 1.0;
    QTest::newRow("news tile settled") << 17.0 << 8 << true << true << 1.0;
}

void LiveViewTest::tilesAssembleAtChosenTimes()
{
    QFETCH(double, at);
    QFETCH(int, tile);
    QFETCH(bool, visible);
    QFETCH(bool, home);
    QFETCH(double, cover);
    LiveFixture live;
    live.view->show();
    live.link.clock.advance(at);
    // One tick, so the effects take up the time just advanced.
    live.frames->tick();
    const AssembleEffect* effect = live.view->assembly().at(tile);
    QCOMPARE(&effect->tile(), live.view->assembleTiles().at(tile));
    // Being started, having opacity above zero and the row's visible flag must all agree.
    QCOMPARE(effect->isStarted(), visible);
    QCOMPARE(effect->opacity() > 0, visible);
    QCOMPARE(effect->isOrdered(), home);
    const std::optional<double> progress = effect->mask().progress();
    // A negative cover means the mask has no progress yet; otherwise both values are clamped at 1
    // before comparing.
    if (cover < 0)
        QVERIFY(!progress);
    else
        QVERIFY2(progress && qAbs(std::min(*progress, 1.0) - std::min(cover, 1.0)) < 1e-3,
                 qPrintable(QString::number(progress.value_or(-1))));
    // Thrown out along the spiral until it springs home; the widget is where the effect says.
    const QPointF pull = assemblePull(tile == 8 ? 8 : tile);
    // The widget's offset from home: before it springs home it must match the spiral pull within
    // 2; once home and past 16 s, it must lie within 1 of home.
    const QPoint off = effect->tile().pos() - effect->home();
    const QString where = QStringLiteral("%1,%2").arg(off.x()).arg(off.y());
    if (!home)
        QVERIFY2((QPointF(off) - pull).manhattanLength() <= 2, qPrintable(where));
    else if (at > 16)
        QVERIFY2(off.manhattanLength() <= 1, qPrintable(where));
}

void LiveViewTest::tokenChangeReplaysTheAssembly()
{
    LiveFixture live;
    live.view->show();
    // 20 s is past every tile's spring home.
    live.link.clock.advance(20);
    live.frames->tick();
    for (const AssembleEffect* effect : live.view->assembly()) {
        QVERIFY(effect->isOrdered());
        // Home within 3, allowing for the tile's float.
        QVERIFY(effect->tile().pos() == effect->home() || (effect->tile().pos() - effect->home()).manhattanLength() <= 3);
    }
    // Home is where the layout put the tile, give or take its float of a point or so; the widget
    // is larger than the tile by the room it grows into.
    MindTile* mind = live.view->mindTile();
    QVERIFY((mind->pos() + mind->tileRect().topLeft() - mind->home().topLeft()).manhattanLength() <= 3);
    QCOMPARE(mind->tileRect().size(), mind->home().size());
    // A new token restarts every effect from the beginning.
    live.view->setAssembleToken(1);
    live.frames->tick();
    // Every tile hides and is thrown out again at once, the mind tile included.
    for (qsizetype i = 0; i < live.view->assembly().size(); ++i) {
        const AssembleEffect* effect = live.view->assembly().at(i);
        QVERIFY(!effect->isOrdered());
        QCOMPARE(effect->opacity(), 0.0);
        const QPoint off = effect->tile().pos() - effect->home();
        QVERIFY2((QPointF(off) - assemblePull(int(i))).manhattanLength() <= 2, qPrintable(QString::number(i)));
    }
    // The replay also softens the mind tile, as the hardening test expects.
    QVERIFY(!live.view->mindTile()->hardened());
    // By 6.9 s every tile has started, the news tile last at 6.8 s.
    live.link.clock.advance(6.9);
    for (const AssembleEffect* effect : live.view->assembly())
        QVERIFY(effect->isStarted());
}

int main(int argc, char* argv[])
{
    // A temporary home, removed when main returns, so backups are written under it.
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are set before QApplication is created, so paths derived from them
    // point into the temporary folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    // qExec runs every private slot, calling init and cleanup around each test function.
    LiveViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_live_view.moc"
