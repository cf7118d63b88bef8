// The window's screens: their stacking order in each state, the fades and what each screen's
// end sets off, the detail switch making and destroying section views, and the window's size.
#include "LinkFixture.h"

#include "shell/ContentView.h"
#include "shell/ControlRow.h"
#include "shell/SectionViews.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"
#include "kit/FrameClock.h"
#include "live/LiveView.h"
#include "kit/ZuveBackground.h"
#include "voice/VoiceManager.h"
#include "ScriptedVoice.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace zd;
using Layer = ShellState::Layer;
using Kind = LinkState::Kind;

namespace {
// Drops the z values and keeps each layer in the order `layers()` returns them, so a test can
// compare the stacking order on its own.
QList<Layer> layerNames(const QList<ShellState::LayerEntry>& entries)
{
    QList<Layer> names;
    for (const auto& e : entries)
        names.append(e.layer);
    return names;
}

// A section view that owns a model and takes typed input, as the console does.
class TypedView : public QWidget {
    Q_OBJECT
public:
    // The model is a child of the view, so it is deleted with the view. The test watches it
    // through a QPointer to see when the detail switch destroys the view. The line edit holds
    // typed text, which a newly built view starts without.
    explicit TypedView(QWidget* parent = nullptr) : QWidget(parent), model(new QObject(this)), input(new QLineEdit(this))
    {
        input->setAccessibleName(QStringLiteral("Command"));
        (new QVBoxLayout(this))->addWidget(input);
    }
    // Owned by the view through Qt parenting; once the view is gone, a QPointer to it reads null.
    QObject* model;
    QLineEdit* input;
};
} // namespace

// Each test builds its own LinkFixture. ShellState tests drive the state directly with a
// scripted::GrantedVoice. Window tests also need a FrameClock, because the window acts on fades
// that have run their time only when a frame ticks.
class ShellScreensTest : public QObject {
    Q_OBJECT

private slots:
    void stackingOrderOfEachState_data();
    void stackingOrderOfEachState();
    void fadesTakeTheDurationsOfTheirChanges();
    void vaultCloseDisconnectsScansAndReturnsToTheReveal();
    void unlockingReplaysTheAssembleEffect();
    void repliesReachTheVoiceManagerWhileItLives();
    void windowStacksAndDestroysScreensAfterTheirFade();
    void controlsExistOnlyInTheMainLayout();
    void detailSwitchStartsASectionAfresh();
    void everySectionOpensItsOwnView_data();
    void everySectionOpensItsOwnView();
    void windowKeepsItsMinimumSize();
};

// `steps` names the ShellState calls, made in order. `layers` and `z` give the expected entries
// from bottom to top. For example, "lock over vault" runs done, sever, lock and expects Lock at
// 300 above Vault at 200.
void ShellScreensTest::stackingOrderOfEachState_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<Layer>>("layers");
    QTest::addColumn<QList<int>>("z");

    // With no steps, only the background and the start-up screen exist, the start-up screen at z
    // 100.
    QTest::newRow("cold start") << QStringList{} << QList<Layer>{Layer::Background, Layer::Startup} << QList<int>{0, 100};
    QTest::newRow("main") << QStringList{"done"} << QList<Layer>{Layer::Background, Layer::Main, Layer::ControlRow}
                          << QList<int>{0, 0, 50};
    QTest::newRow("vault") << QStringList{"done", "sever"}
                           << QList<Layer>{Layer::Background, Layer::Main, Layer::ControlRow, Layer::Vault}
                           << QList<int>{0, 0, 50, 200};
    QTest::newRow("lock") << QStringList{"done", "lock"}
                          << QList<Layer>{Layer::Background, Layer::Main, Layer::ControlRow, Layer::Lock}
                          << QList<int>{0, 0, 50, 300};
    QTest::newRow("lock over vault") << QStringList{"done", "sever", "lock"}
                                     << QList<Layer>{Layer::Background, Layer::Main, Layer::ControlRow, Layer::Vault, Layer::Lock}
                                     << QList<int>{0, 0, 50, 200, 300};
    // Closing the vault drops Main and ControlRow and brings the start-up layer back, as on a cold
    // start.
    QTest::newRow("reveal after the vault") << QStringList{"done", "sever", "closed"}
                                            << QList<Layer>{Layer::Background, Layer::Startup} << QList<int>{0, 100};
    QTest::newRow("unlocked") << QStringList{"done", "lock", "unlock"}
                              << QList<Layer>{Layer::Background, Layer::Main, Layer::ControlRow} << QList<int>{0, 0, 50};
}

// Replays the row's steps on a fresh shell. A step string that matches none of the names is
// skipped.
void ShellScreensTest::stackingOrderOfEachState()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<Layer>, layers);
    QFETCH(QList<int>, z);

    LinkFixture link;
    link.start();
    scripted::GrantedVoice granted(link.clock);
    VoiceManager& voice = granted.voice;
    ShellState shell(*link.bt, voice);
    for (const QString& step : steps) {
        if (step == u"done")
            shell.startupDone();
        else if (step == u"sever")
            shell.severPressed();
        else if (step == u"lock")
            shell.lockPressed();
        else if (step == u"closed")
            shell.vaultClosed();
        else if (step == u"unlock")
            shell.unlocked();
    }
    // `layers()` is taken once, so the names and the z values come from the same snapshot.
    const auto entries = shell.layers();
    QCOMPARE(layerNames(entries), layers);
    QList<int> zs;
    for (const auto& e : entries)
        zs.append(e.z);
    QCOMPARE(zs, z);
    // The list order must also be the drawing order. Background and Main share z 0, which
    // `is_sorted` accepts because equal neighbours are in order.
    QVERIFY(std::is_sorted(zs.begin(), zs.end()));
}

// A layer's fade length depends on the change that brought it. `startupDone` gives 1.6 s to the
// start-up screen, the main layout and the control row. `severPressed` gives the vault the
// default. `vaultClosed` then gives the vault 0.8 s and the start-up and main layers 0.6 s.
void ShellScreensTest::fadesTakeTheDurationsOfTheirChanges()
{
    LinkFixture link;
    link.start();
    scripted::GrantedVoice granted(link.clock);
    VoiceManager& voice = granted.voice;
    ShellState shell(*link.bt, voice);
    shell.startupDone();
    QCOMPARE(shell.fadeDuration(Layer::Startup), 1.6);
    QCOMPARE(shell.fadeDuration(Layer::Main), 1.6);
    QCOMPARE(shell.fadeDuration(Layer::ControlRow), 1.6);
    shell.severPressed();
    QCOMPARE(shell.fadeDuration(Layer::Vault), ShellState::DefaultFade);
    shell.vaultClosed();
    QCOMPARE(shell.fadeDuration(Layer::Vault), 0.8);
    QCOMPARE(shell.fadeDuration(Layer::Startup), 0.6);
    QCOMPARE(shell.fadeDuration(Layer::Main), 0.6);
}

void ShellScreensTest::vaultCloseDisconnectsScansAndReturnsToTheReveal()
{
    LinkFixture link;
    auto& pearl = link.world.addPuck(QStringLiteral("Pearl"), -50);
    link.connectTo(pearl);
    scripted::GrantedVoice granted(link.clock);
    VoiceManager& voice = granted.voice;
    ShellState shell(*link.bt, voice);
    shell.startupDone();
    shell.severPressed();
    QVERIFY(link.bt->state().is(Kind::Connected)); // the vault itself touches nothing
    shell.vaultClosed();
    // One second on the fixture's clock lets the disconnect land and a new scan find the puck
    // again.
    link.clock.advance(1.0);
    QVERIFY(!link.world.device(pearl.id)->connected);
    QVERIFY(link.central->isScanning());
    QVERIFY(!link.bt->devices().isEmpty()); // found again by the new scan
    QCOMPARE(shell.screen(), ShellState::Screen::Reveal);
    // Back on the reveal screen, the vault is no longer shown.
    QVERIFY(!shell.showVault());
}

// The token counts unlocks: 0 after start-up, still 0 after a lock, 1 after the first unlock and 2
// after the second.
void ShellScreensTest::unlockingReplaysTheAssembleEffect()
{
    LinkFixture link;
    link.start();
    scripted::GrantedVoice granted(link.clock);
    VoiceManager& voice = granted.voice;
    ShellState shell(*link.bt, voice);
    shell.startupDone();
    QCOMPARE(shell.assembleToken(), 0);
    shell.lockPressed();
    QVERIFY(voice.locked());
    QCOMPARE(shell.assembleToken(), 0); // locking alone replays nothing
    shell.unlocked();
    QVERIFY(!voice.locked());
    QCOMPARE(shell.assembleToken(), 1);
    shell.lockPressed();
    shell.unlocked();
    QCOMPARE(shell.assembleToken(), 2);
}

// `firstDisplay` hooks the link's reply and voice callbacks to the manager. After the manager is
// destroyed, the callbacks are still set and are called once more. No check follows them, so the
// test passes only if these calls complete.
void ShellScreensTest::repliesReachTheVoiceManagerWhileItLives()
{
    LinkFixture link;
    link.start();
    auto voice = std::make_unique<scripted::GrantedVoice>(link.clock);
    ShellState shell(*link.bt, voice->voice);
    shell.firstDisplay();
    QCOMPARE(voice->voice.bt.data(), link.bt.get());
    QVERIFY(link.bt->onZuveReply && link.bt->onZuveVoice);
    link.bt->onZuveReply(QStringLiteral("Hello, Zevu."));
    QCOMPARE(voice->voice.replyText(), QStringLiteral("Hello, Zevu."));
    voice.reset();
    link.bt->onZuveReply(QStringLiteral("nobody listens"));
    link.bt->onZuveVoice(QByteArray("ID3"));
}

void ShellScreensTest::windowStacksAndDestroysScreensAfterTheirFade()
{
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    window.show();
    // The QPointer turns null once the window destroys the start-up screen's widget.
    QPointer<QWidget> reveal = window.layerWidget(Layer::Startup);
    QVERIFY(reveal);
    QVERIFY(!window.layerWidget(Layer::Main));

    window.shell().startupDone();
    QVERIFY(window.layerWidget(Layer::Main));
    // 0.8 s is half of the 1.6 s fade, so the main layer's opacity must be well between 0 and 1.
    link.clock.advance(0.8);
    const double halfway = window.layerOpacity(Layer::Main);
    QVERIFY2(halfway > 0.2 && halfway < 0.8, qPrintable(QString::number(halfway)));
    QVERIFY(reveal); // still fading out
    // 0.8 + 0.9 = 1.7 s, past the 1.6 s fade. The tick lets the window see that and destroy the
    // faded start-up screen.
    link.clock.advance(0.9);
    frames.tick();
    QVERIFY(!reveal);
    QCOMPARE(window.layerOpacity(Layer::Main), 1.0);

    window.shell().severPressed();
    window.shell().lockPressed();
    link.clock.advance(0.5);
    frames.tick();
    // The background is not among the stacked widgets. The rest follow the z order of the
    // vault-and-lock state.
    const QList<QWidget*> stacked = window.stackedWidgets();
    const QList<QWidget*> expected{window.layerWidget(Layer::Main), window.layerWidget(Layer::ControlRow),
                                   window.layerWidget(Layer::Vault), window.layerWidget(Layer::Lock)};
    QCOMPARE(stacked, expected);
    // Qt's own stacking agrees: later children are drawn over earlier ones.
    const QObjectList children = window.children();
    // The background's index starts the chain; each stacked widget must be a later child than the
    // one before it.
    qsizetype last = children.indexOf(window.background());
    for (QWidget* w : stacked) {
        const qsizetype at = children.indexOf(w);
        QVERIFY(at > last);
        last = at;
    }
}

void ShellScreensTest::controlsExistOnlyInTheMainLayout()
{
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.show();
    // Before start-up ends there is no main layout, so there is no control row.
    QVERIFY(!window.findChild<ControlRow*>());
    window.shell().startupDone();
    auto* row = window.findChild<ControlRow*>();
    QVERIFY(row);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
    QCOMPARE(row->lockButton()->accessibleName(), QStringLiteral("LOCK"));
    QCOMPARE(row->severButton()->accessibleName(), QStringLiteral("SEVER LINK"));
    // Advances past the 1.6 s fade-in before clicking the control.
    link.clock.advance(1.7);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(row->severButton()), Qt::LeftButton);
    QVERIFY(window.shell().showVault());
}

void ShellScreensTest::detailSwitchStartsASectionAfresh()
{
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    // Counts the views the factory builds. The Console gets a TypedView; every other section gets
    // its real view.
    int made = 0;
    auto factory = [&made](ZuveSection section, const SectionContext& context) -> QWidget* {
        ++made;
        if (section == ZuveSection::Console)
            return new TypedView;
        return makeSectionView(section, context);
    };
    ContentView window(*link.bt, link.clock, factory);
    window.resize(1280, 800);
    window.show();
    window.shell().startupDone();
    link.clock.advance(1.7);
    frames.tick();
    QCOMPARE(made, 1); // the Live section, on first showing

    auto* sidebar = window.findChild<Sidebar*>();
    // Row 1 of the sidebar is the Console.
    SidebarRow* console = sidebar->rows().at(1);
    QCOMPARE(console->accessibleName(), QStringLiteral("Console"));
    QTest::mouseClick(console, Qt::LeftButton);
    QCOMPARE(window.shell().section(), ZuveSection::Console);
    QVERIFY(console->selected());
    QVERIFY(!sidebar->rows().at(0)->selected());
    auto* view = window.findChild<TypedView*>();
    QVERIFY(view);
    QTest::keyClicks(view->input, QStringLiteral("status"));
    QCOMPARE(view->input->text(), QStringLiteral("status"));
    // Kept only as a QPointer, so the next check sees the model's deletion.
    QPointer<QObject> model = view->model;

    // Switching to row 3 must destroy the Console view together with its model and typed text.
    QTest::mouseClick(sidebar->rows().at(3), Qt::LeftButton);
    QVERIFY(!model);
    QVERIFY(!window.findChild<TypedView*>());
    QTest::mouseClick(console, Qt::LeftButton);
    auto* again = window.findChild<TypedView*>();
    QVERIFY(again);
    QVERIFY(again->input->text().isEmpty());
    // Four views built: Live, Console, row 3 and the Console again. Returning to a section builds
    // its view anew.
    QCOMPARE(made, 4);

    // The Live view follows the assemble token while it is on screen.
    QTest::mouseClick(sidebar->rows().at(0), Qt::LeftButton);
    // A lock then an unlock raises the assemble token to 1, and the Live view on screen must pick
    // it up.
    window.shell().lockPressed();
    window.shell().unlocked();
    auto* live = window.findChild<LiveView*>();
    QVERIFY(live);
    QCOMPARE(live->assembleToken(), 1);
}

void ShellScreensTest::everySectionOpensItsOwnView_data()
{
    // The same index selects the sidebar row and the entry of `allSections()`, so the class list
    // must follow that order.
    QTest::addColumn<int>("index"); // in the sidebar
    QTest::addColumn<QString>("className");
    const QStringList classes{QStringLiteral("zd::LiveView"),    QStringLiteral("zd::ConsoleView"),
                              QStringLiteral("zd::TransferView"), QStringLiteral("zd::UpdatesView"),
                              QStringLiteral("zd::AIModulesView"), QStringLiteral("zd::AccountView"),
                              QStringLiteral("zd::LedgerUsageView"), QStringLiteral("zd::DataSecurityView")};
    // Guards the pairing: a section added without a class name fails here.
    QCOMPARE(allSections().size(), classes.size());
    for (int i = 0; i < classes.size(); ++i)
        QTest::newRow(qPrintable(sectionLabel(allSections().at(i)))) << i << classes.at(i);
}

void ShellScreensTest::everySectionOpensItsOwnView()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    window.show();
    window.shell().startupDone();
    link.clock.advance(1.7);
    auto* sidebar = window.findChild<Sidebar*>();
    QVERIFY(sidebar);
    // Another section first, so that the click below changes the view.
    window.shell().setSection(allSections().at((index + 1) % allSections().size()));
    QTest::mouseClick(sidebar->rows().at(index), Qt::LeftButton);
    QCOMPARE(window.shell().section(), allSections().at(index));
    auto* detail = window.findChild<DetailSwitch*>();
    QVERIFY(detail);
    QWidget* view = detail->current();
    QVERIFY(view);
    QCOMPARE(QString::fromLatin1(view->metaObject()->className()), className);
    QVERIFY(view->isVisible());
    QVERIFY(!view->size().isEmpty());
}

void ShellScreensTest::windowKeepsItsMinimumSize()
{
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    QCOMPARE(window.windowTitle(), QStringLiteral("ZireDozever"));
    window.show();
    // A resize below the minimum is held at 980 × 640.
    window.resize(500, 300);
    QCOMPARE(window.size(), QSize(ContentView::MinimumWidth, ContentView::MinimumHeight));
    QCOMPARE(window.minimumSize(), QSize(980, 640));
    window.resize(1400, 900);
    QCOMPARE(window.size(), QSize(1400, 900));
    // The background follows the window's size.
    QCOMPARE(window.background()->size(), QSize(1400, 900));
}

QTEST_MAIN(ShellScreensTest)
#include "test_shell_screens.moc"
