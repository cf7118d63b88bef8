// The Updates panel over a simulated puck: the install buttons follow the link through every state
// it takes and say why they are disabled, CHECK says it could not check without a puck, and each
// button's answer is shown in the panel without anything reaching the puck.
#include "NamedControls.h"
#include "LinkFixture.h"
#include "StdoutCapture.h"

#include "panels/Updates.h"
#include "kit/ZuveButton.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>

using namespace zd;
using Kind = LinkState::Kind;

namespace {
// The three patches in the order the panel lists its rows: the tests below take rows[0] as Zuve
// Core and rows[1] as Speech Models.
const QStringList PatchNames = {QStringLiteral("Zuve Core"), QStringLiteral("Speech Models"), QStringLiteral("RAG Index")};

QString installName(const QString& patch)
{
    // The accessible name of a patch's install button, for example "INSTALL VIA BLUETOOTH (RAG
    // Index)"; every lookup of an install button goes through this text, so it must match the
    // panel's wording exactly.
    return QStringLiteral("INSTALL VIA BLUETOOTH (%1)").arg(patch);
}

// The panel over a link on the simulated neighbourhood, shown so its controls are reachable.
struct Panel : LinkFixture {
    // The one puck in the simulated world, kept so tests can connect to it, drop its link and read
    // what it received.
    sim::SimDevice* pearl = nullptr;
    std::unique_ptr<UpdatesView> view;

    Panel()
    {
        pearl = &world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50);
        start();
        // Built after start(), over the fixture's own link and clock, so every state change the
        // link makes reaches the view.
        view = std::make_unique<UpdatesView>(*bt, clock);
        view->resize(900, 700);
        // Shown because Qt reports isVisible() as false for every child of a hidden widget, which
        // would defeat the label checks below.
        view->show();
    }
    // The view goes first, in the destructor's body, before the fixture's link and clock it was
    // built over.
    ~Panel() { view.reset(); }

    // Looks a button up by its accessible name and casts it to ZuveButton; the install-button test
    // checks each lookup before relying on it.
    ZuveButton* button(const QString& name) const { return named::widget<ZuveButton>(named::button(view.get(), name)); }
};
} // namespace

class PanelsUpdatesTest : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot fills a table that Qt runs the matching test over, once per row.
    void installIsOfferedOnlyWhileConnected_data();
    void installIsOfferedOnlyWhileConnected();
    void installButtonsFollowEveryStateOfTheLink();
    void checkReportFollowsTheLink_data();
    void checkReportFollowsTheLink();
    void checkSaysWhenItLookedAndThatNothingNewerIsKnown();
    void disabledInstallSaysWhy_data();
    void disabledInstallSaysWhy();
    void installButtonsSayWhyTheyAreDisabled();
    void releaseNotesOpenUnderTheirOwnPatch();
    void installSaysThereIsNoInstallerAndSendsNothing();
};

// All nine link kinds, and only connected offers installing; the later tests expect the same
// split.
void PanelsUpdatesTest::installIsOfferedOnlyWhileConnected_data()
{
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<bool>("offered");
    // Only the states that name a device take it; its id is fresh each run because only the kind
    // matters here.
    const ZuveDevice puck{QUuid::createUuid(), QStringLiteral("Zuve Puck Pearl"), -50};
    QTest::newRow("idle") << LinkState::idle() << false;
    QTest::newRow("scanning") << LinkState::scanning() << false;
    QTest::newRow("selected") << LinkState::selected(puck) << false;
    QTest::newRow("connecting") << LinkState::connecting(puck) << false;
    QTest::newRow("discovering") << LinkState::discovering(puck) << false;
    QTest::newRow("connected") << LinkState::connected(puck) << true;
    QTest::newRow("disconnecting") << LinkState::disconnecting() << false;
    QTest::newRow("bluetooth off") << LinkState::bluetoothOff() << false;
    QTest::newRow("bluetooth unavailable") << LinkState::bluetoothUnavailable() << false;
}

void PanelsUpdatesTest::installIsOfferedOnlyWhileConnected()
{
    QFETCH(LinkState, state);
    QFETCH(bool, offered);
    // canInstall is the pure rule the panel's buttons are expected to follow, checked here without
    // any widgets.
    QCOMPARE(canInstall(state), offered);
}

void PanelsUpdatesTest::installButtonsFollowEveryStateOfTheLink()
{
    Panel panel;
    QList<ZuveButton*> installs;
    for (const QString& patch : PatchNames) {
        installs.append(panel.button(installName(patch)));
        QVERIFY2(installs.last(), qPrintable(patch));
        QVERIFY(!installs.last()->isEnabled()); // no puck connected yet
    }
    // At every change of the link, after the panel has seen it, the three buttons agree with it.
    QSet<Kind> seen;
    QStringList wrong;
    // The view is the context object, so the connection ends with it. Because it is made after the
    // view was built, Qt calls it after any slot the view connected to the same signal while being
    // constructed, which is what lets it see the buttons already updated.
    QObject::connect(panel.bt.get(), &BluetoothManager::stateChanged, panel.view.get(), [&] {
        const LinkState state = panel.bt->state();
        seen.insert(state.kind());
        // Every button must be enabled exactly when the state is Connected; a mismatch records the
        // state's summary for the failure message.
        if (std::any_of(installs.begin(), installs.end(),
                        [&](ZuveButton* install) { return install->isEnabled() != state.is(Kind::Connected); }))
            wrong.append(state.summary());
    });

    panel.connectTo(*panel.pearl);
    QVERIFY(panel.bt->state().is(Kind::Connected));
    for (ZuveButton* install : installs)
        QVERIFY(install->isEnabled());

    panel.bt->disconnect(); // the user severs the link
    // A user disconnect passes through Disconnecting; the next connect waits until the link has
    // left it.
    QVERIFY(panel.advanceUntil([&] { return !panel.bt->state().is(Kind::Disconnecting); }));
    panel.connectTo(*panel.pearl);
    // An unrequested drop is a second road away from Connected, next to the user's disconnect
    // above.
    panel.world.dropLink(panel.pearl->id, QStringLiteral("Connection timed out")); // the puck walks away
    QVERIFY(panel.advanceUntil([&] { return !panel.bt->state().is(Kind::Connected); }));
    panel.connectTo(*panel.pearl);
    panel.world.setAdapterState(AdapterState::PoweredOff);
    // The clock moves between adapter changes so each one is reported on the link before the next;
    // the set of seen kinds below needs both BluetoothOff and BluetoothUnavailable.
    panel.clock.advance(1);
    panel.world.setAdapterState(AdapterState::Unsupported);
    panel.clock.advance(1);
    panel.world.setAdapterState(AdapterState::PoweredOn);
    panel.clock.advance(1);

    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    const QSet<Kind> every{Kind::Idle, Kind::Scanning, Kind::Selected, Kind::Connecting, Kind::Discovering,
                           Kind::Connected, Kind::Disconnecting, Kind::BluetoothOff, Kind::BluetoothUnavailable};
    QCOMPARE(seen, every);
    // After power returns the link may be in any state, so the buttons are checked against
    // whatever it ended in.
    for (ZuveButton* install : installs)
        QCOMPARE(install->isEnabled(), panel.bt->state().is(Kind::Connected));
}

namespace {
const QString NotChecked = QStringLiteral("Not checked — no puck connected. Connect one and check again.");

} // namespace

void PanelsUpdatesTest::checkReportFollowsTheLink_data()
{
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QString>("report");
    // Only a connected puck could have been asked: nothing else says it checked.
    const ZuveDevice puck{QUuid::createUuid(), QStringLiteral("Zuve Puck Pearl"), -50};
    QTest::newRow("idle") << LinkState::idle() << NotChecked;
    QTest::newRow("scanning") << LinkState::scanning() << NotChecked;
    QTest::newRow("selected") << LinkState::selected(puck) << NotChecked;
    QTest::newRow("connecting") << LinkState::connecting(puck) << NotChecked;
    QTest::newRow("discovering") << LinkState::discovering(puck) << NotChecked;
    QTest::newRow("connected") << LinkState::connected(puck)
                               << QStringLiteral("Checked at 14:05. The patches listed are the newest known.");
    QTest::newRow("disconnecting") << LinkState::disconnecting() << NotChecked;
    QTest::newRow("bluetooth off") << LinkState::bluetoothOff() << NotChecked;
    QTest::newRow("bluetooth unavailable") << LinkState::bluetoothUnavailable() << NotChecked;
}

void PanelsUpdatesTest::checkReportFollowsTheLink()
{
    QFETCH(LinkState, state);
    QFETCH(QString, report);
    // A fixed moment keeps the report independent of the real clock: 14:05:59 is shown as "14:05",
    // seconds dropped rather than rounded up.
    const QDateTime afternoon(QDate(2026, 3, 14), QTime(14, 5, 59));
    QCOMPARE(checkReport(state, afternoon), report);
}

void PanelsUpdatesTest::checkSaysWhenItLookedAndThatNothingNewerIsKnown()
{
    Panel panel;
    // The report label stays hidden until CHECK is first pressed.
    QVERIFY(!panel.view->checkLabel()->isVisible());
    // No puck connected: CHECK says it did not check, not a time it did.
    QTest::keyClick(panel.button(QStringLiteral("CHECK")), Qt::Key_Space);
    QVERIFY(panel.view->checkLabel()->isVisible());
    QCOMPARE(panel.view->checkLabel()->text(), NotChecked);

    panel.connectTo(*panel.pearl);
    panel.clock.advance(125);
    QTest::keyClick(panel.button(QStringLiteral("CHECK")), Qt::Key_Space);
    QVERIFY(panel.view->checkLabel()->isVisible());
    // Compared with checkReport for the clock's current time, so the panel reads the link and the
    // clock when pressed, not when built.
    QCOMPARE(panel.view->checkLabel()->text(), checkReport(panel.bt->state(), panel.clock.now()));
    QVERIFY(panel.view->checkLabel()->text().startsWith(QStringLiteral("Checked at ")));
    // A later check says the later time.
    panel.clock.advance(3600);
    QTest::mouseClick(panel.button(QStringLiteral("CHECK")), Qt::LeftButton);
    QCOMPARE(panel.view->checkLabel()->text(), checkReport(panel.bt->state(), panel.clock.now()));
    // After an hour the text must differ from the earlier time's report, so the panel did not keep
    // its first answer.
    QVERIFY(panel.view->checkLabel()->text() != checkReport(panel.bt->state(), panel.clock.now().addSecs(-3600)));

    // The puck gone again, a check says so rather than repeating the last time.
    panel.bt->disconnect();
    QVERIFY(panel.advanceUntil([&] { return !panel.bt->state().is(Kind::Disconnecting); }));
    // A mouse click and a Space key press both trigger CHECK; each is used at least once.
    QTest::mouseClick(panel.button(QStringLiteral("CHECK")), Qt::LeftButton);
    QCOMPARE(panel.view->checkLabel()->text(), NotChecked);
}

void PanelsUpdatesTest::disabledInstallSaysWhy_data()
{
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QString>("hint");
    const ZuveDevice puck{QUuid::createUuid(), QStringLiteral("Zuve Puck Pearl"), -50};
    // The same hint serves states with no connection under way; the connecting and discovering
    // states get the wait hint instead.
    const QString connectFirst = QStringLiteral("Connect a puck to install updates");
    const QString wait = QStringLiteral("Wait until the puck is connected to install updates");
    QTest::newRow("idle") << LinkState::idle() << connectFirst;
    QTest::newRow("scanning") << LinkState::scanning() << connectFirst;
    QTest::newRow("selected") << LinkState::selected(puck) << connectFirst;
    QTest::newRow("connecting") << LinkState::connecting(puck) << wait;
    QTest::newRow("discovering") << LinkState::discovering(puck) << wait;
    QTest::newRow("connected") << LinkState::connected(puck) << QString();
    QTest::newRow("disconnecting") << LinkState::disconnecting() << connectFirst;
    QTest::newRow("bluetooth off") << LinkState::bluetoothOff()
                                   << QStringLiteral("Turn Bluetooth on and connect a puck to install updates");
    QTest::newRow("bluetooth unavailable")
        << LinkState::bluetoothUnavailable() << QStringLiteral("Bluetooth cannot be used here, so no puck can take updates");
}

void PanelsUpdatesTest::disabledInstallSaysWhy()
{
    QFETCH(LinkState, state);
    QFETCH(QString, hint);
    QCOMPARE(installHint(state), hint);
    // Exactly the disabled button has a reason.
    QCOMPARE(installHint(state).isEmpty(), canInstall(state));
}

void PanelsUpdatesTest::installButtonsSayWhyTheyAreDisabled()
{
    Panel panel;
    // What a screen reader and a hovering pointer are told about each install button.
    const auto told = [&](const QString& patch) {
        // Returns placeholder text for a missing button so the comparison fails with a readable
        // message rather than dereferencing null.
        QAccessibleInterface* node = named::button(panel.view.get(), installName(patch));
        if (!node)
            return QStringLiteral("(no button %1)").arg(patch);
        // Description and tooltip joined by " | ", so one comparison checks that both carry the
        // same hint.
        return node->text(QAccessible::Description) + QStringLiteral(" | ")
            + named::widget<ZuveButton>(node)->toolTip();
    };
    const QString connectFirst = QStringLiteral("Connect a puck to install updates");
    for (const QString& patch : PatchNames) {
        QVERIFY(!panel.button(installName(patch))->isEnabled());
        QCOMPARE(told(patch), connectFirst + QStringLiteral(" | ") + connectFirst);
    }
    panel.connectTo(*panel.pearl);
    for (const QString& patch : PatchNames) {
        QVERIFY(panel.button(installName(patch))->isEnabled());
        // Connected, both are empty, leaving only the separator.
        QCOMPARE(told(patch), QStringLiteral(" | "));
    }
    panel.world.setAdapterState(AdapterState::PoweredOff);
    panel.clock.advance(1);
    // Read from installHint for the link's actual state, so the buttons are checked against the
    // rule, whichever off-state the adapter change produced.
    const QString bluetoothOff = installHint(panel.bt->state());
    QVERIFY(!bluetoothOff.isEmpty());
    for (const QString& patch : PatchNames) {
        QVERIFY(!panel.button(installName(patch))->isEnabled());
        QCOMPARE(told(patch), bluetoothOff + QStringLiteral(" | ") + bluetoothOff);
    }
}

void PanelsUpdatesTest::releaseNotesOpenUnderTheirOwnPatch()
{
    Panel panel;
    const QList<PatchRow*>& rows = panel.view->rows();
    QCOMPARE(rows.size(), 3);
    for (PatchRow* row : rows)
        QVERIFY(!row->notesLabel()->isVisible());

    // Return opens the notes; the later mouse click on the same button closes them again.
    QTest::keyClick(panel.button(QStringLiteral("RELEASE NOTES (Speech Models)")), Qt::Key_Return);
    QVERIFY(!rows[0]->notesLabel()->isVisible());
    QVERIFY(rows[1]->notesLabel()->isVisible());
    QVERIFY(!rows[2]->notesLabel()->isVisible());
    // Only the Speech Models row (index 1) opens, and its text is the one the notes button names.
    QCOMPARE(rows[1]->notesLabel()->text(),
             QStringLiteral("Speech Models v3 (92 MB): Improved diarization and noise robustness."));
    // Pressed again, the notes close.
    QTest::mouseClick(panel.button(QStringLiteral("RELEASE NOTES (Speech Models)")), Qt::LeftButton);
    QVERIFY(!rows[1]->notesLabel()->isVisible());
}

void PanelsUpdatesTest::installSaysThereIsNoInstallerAndSendsNothing()
{
    Panel panel;
    panel.connectTo(*panel.pearl);
    const sim::SimPuck& puck = panel.world.puck(panel.pearl->id);
    // Counted after connecting, so writes made while connecting do not count against the install.
    const qsizetype writesBefore = puck.controlWrites().size();
    PatchRow* core = panel.view->rows()[0];
    QVERIFY(!core->installLabel()->isVisible());
    {
        // Anything printed to stdout during the click and the following two seconds fails the
        // test.
        StdoutCapture log;
        QTest::mouseClick(panel.button(installName(QStringLiteral("Zuve Core"))), Qt::LeftButton);
        // Two seconds pass so a delayed send would still show up in the counts below.
        panel.clock.advance(2);
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    }
    QVERIFY(core->installLabel()->isVisible());
    // The answer appears only under the pressed patch's row; the Speech Models row stays closed.
    QCOMPARE(core->installLabel()->text(), QStringLiteral("This puck offers no installer over the link yet. Nothing was sent."));
    QVERIFY(!panel.view->rows()[1]->installLabel()->isVisible());
    QCOMPARE(puck.controlWrites().size(), writesBefore);
    QVERIFY(puck.receivedFiles().isEmpty());
    // Pressing install leaves the link as it was, still connected.
    QVERIFY(panel.bt->state().is(Kind::Connected));
}

QTEST_MAIN(PanelsUpdatesTest)
#include "test_panels_updates.moc"
