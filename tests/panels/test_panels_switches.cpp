// The switches of the AI Modules and Data Security panels, met as assistive technology and the
// keyboard meet them: found by their names, read as check boxes with their state, flipped with
// Space, Return and a click; and what a flip changes in the panel (and nothing else).
#include "NamedControls.h"
#include "Painted.h"

#include "panels/AIModules.h"
#include "panels/DataSecurity.h"
#include "panels/SymbolView.h"
#include "kit/ZuveSwitch.h"
#include "kit/ZuveTheme.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include <memory>

using namespace zd;

namespace {
// switchNamed gives the accessible check box a reader would find by this name, and toggleNamed
// gives the ZuveSwitch widget behind it. Both are null when no visible check box carries the name.
QAccessibleInterface* switchNamed(QWidget* root, const QString& name)
{
    return named::checkBox(root, name);
}

ZuveSwitch* toggleNamed(QWidget* root, const QString& name)
{
    return named::widget<ZuveSwitch>(named::checkBox(root, name));
}

// Builds, sizes, shows and activates a fresh panel of the given type, so key clicks after setFocus
// reach the switch. Dropping the pointer closes the panel.
template <typename View>
std::unique_ptr<View> shown()
{
    auto view = std::make_unique<View>();
    view->resize(900, 700);
    view->show();
    QApplication::setActiveWindow(view.get());
    return view;
}

// Names come in the order initialModules gives them. The tests use an index into this list as an
// index into a fresh view's modules() and rows() as well.
QStringList moduleNames()
{
    QStringList names;
    for (const Module& module : initialModules())
        names.append(module.name);
    return names;
}

// How each key flips a focused switch.
void flip(ZuveSwitch* toggle, const QString& how)
{
    // Space and Return act only on the focused widget, so focus is given first. A click needs
    // none.
    if (how == u"space") {
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
    } else if (how == u"return") {
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Return);
    } else if (how == u"click") {
        QTest::mouseClick(toggle, Qt::LeftButton);
    } else {
        // Any other way, such as assistive toggle, calls the toggle action as a screen reader
        // would, without focus or input events.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
}

// Adds one data row per way of flipping, named after it, so a test using these rows runs once for
// each way.
void addFlipWays()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"space", "return", "click", "assistive toggle"})
        QTest::newRow(how) << QString::fromUtf8(how);
}
} // namespace

class PanelsSwitchesTest : public QObject {
    Q_OBJECT

private slots:
    void switchIsACheckBoxWithItsState();
    void switchPaintsItsState();
    void modulesStartAsListed_data();
    void modulesStartAsListed();
    void turningAModuleOffDimsOnlyItsSymbol_data();
    void turningAModuleOffDimsOnlyItsSymbol();
    void modulesStartAfreshInANewView();
    void policiesStartAsListed_data();
    void policiesStartAsListed();
    void eachPolicySwitchChangesOnlyItsPolicy_data();
    void eachPolicySwitchChangesOnlyItsPolicy();
    void switchesAreReachedByTabInReadingOrder();
};

void PanelsSwitchesTest::switchIsACheckBoxWithItsState()
{
    // A lone switch, outside any panel, starts unchecked.
    ZuveSwitch toggle(QStringLiteral("Encrypt at rest"), ZuveTheme::zuveBlue());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&toggle);
    QCOMPARE(node->role(), QAccessible::CheckBox);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Encrypt at rest"));
    // Reporting checkable and checked presents the state as a check box does, and tab focus makes
    // the switch reachable by keyboard.
    QVERIFY(node->state().checkable);
    QVERIFY(!node->state().checked);
    QVERIFY(toggle.focusPolicy() & Qt::TabFocus);
    toggle.setChecked(true);
    // The node reflects setChecked at once, with no event processing in between.
    QVERIFY(node->state().checked);
}

void PanelsSwitchesTest::switchPaintsItsState()
{
    ZuveSwitch toggle(QStringLiteral("Voice"), ZuveTheme::zuveBlue());
    toggle.resize(toggle.sizeHint());
    const QRectF bounds = toggle.rect();
    // Sample the track beside the knob, on the side the knob is not.
    const auto trackInk = [&](bool on) {
        toggle.setChecked(on);
        const QImage pixels = painted::pixelsOf(&toggle);
        const QRectF knob = ZuveSwitch::knobRect(bounds, on);
        // The knob sits at the right when on and at the left when off. The track is therefore
        // sampled 6 pixels in from the opposite end, where only track colour shows.
        const QPointF beside = on ? QPointF(ZuveSwitch::trackRect(bounds).left() + 6, knob.center().y())
                                  : QPointF(ZuveSwitch::trackRect(bounds).right() - 6, knob.center().y());
        return std::pair{pixels.pixelColor(beside.toPoint()), pixels.pixelColor(knob.center().toPoint())};
    };
    const auto [onTrack, onKnob] = trackInk(true);
    QVERIFY2(painted::close(onTrack, ZuveTheme::zuveBlue()), qPrintable(onTrack.name()));
    QVERIFY2(painted::close(onKnob, Qt::white), qPrintable(onKnob.name()));
    const auto [offTrack, offKnob] = trackInk(false);
    // When off, the track must be far from the brand blue even at tolerance 200, and it must be
    // dark.
    QVERIFY2(!painted::close(offTrack, ZuveTheme::zuveBlue(), 200), qPrintable(offTrack.name()));
    QVERIFY2(offTrack.lightness() < 80, qPrintable(offTrack.name())); // a faint track on the dark theme
    QVERIFY2(painted::close(offKnob, Qt::white), qPrintable(offKnob.name()));
    QVERIFY(ZuveSwitch::knobRect(bounds, false).center().x() < ZuveSwitch::knobRect(bounds, true).center().x());
}

void PanelsSwitchesTest::modulesStartAsListed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on");
    // Six modules are listed in order, and only the last starts switched off.
    QTest::newRow("1") << QStringLiteral("Conversation Core") << true;
    QTest::newRow("2") << QStringLiteral("Speech to Text") << true;
    QTest::newRow("3") << QStringLiteral("Voice (Piper)") << true;
    QTest::newRow("4") << QStringLiteral("Memory Index") << true;
    QTest::newRow("5") << QStringLiteral("News Poller") << true;
    QTest::newRow("6") << QStringLiteral("Telegram Socialite") << false;
}

void PanelsSwitchesTest::modulesStartAsListed()
{
    QFETCH(QString, name);
    QFETCH(bool, on);
    auto view = shown<AIModulesView>();
    QAccessibleInterface* node = switchNamed(view.get(), name);
    QVERIFY2(node, qPrintable(name));
    QCOMPARE(bool(node->state().checked), on);
    // The module's place in the initial list finds both its entry and its row. The row's symbol is
    // blue when on and faint when off.
    const qsizetype index = moduleNames().indexOf(name);
    QCOMPARE(view->modules()[index].enabled, on);
    QCOMPARE(view->rows()[index]->icon()->colour(), on ? ZuveTheme::zuveBlue() : ZuveTheme::textFaint());
}

void PanelsSwitchesTest::turningAModuleOffDimsOnlyItsSymbol_data()
{
    addFlipWays();
}

void PanelsSwitchesTest::turningAModuleOffDimsOnlyItsSymbol()
{
    QFETCH(QString, how);
    auto view = shown<AIModulesView>();
    const QList<Module> before = view->modules();
    // Memory Index is the fourth module, index 3 below.
    auto* toggle = toggleNamed(view.get(), QStringLiteral("Memory Index"));
    QVERIFY(toggle);
    flip(toggle, how);

    QVERIFY(!switchNamed(view.get(), QStringLiteral("Memory Index"))->state().checked);
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Only index 3 changes. Every other module keeps its state, and each keeps its id, so the
        // list is neither reordered nor rebuilt with other entries.
        const bool expected = i == 3 ? false : before[i].enabled;
        QCOMPARE(view->modules()[i].enabled, expected);
        QCOMPARE(view->modules()[i].id, before[i].id);
        // What is painted, not only the colour meant: the chip symbol's strongest ink.
        SymbolView* icon = view->rows()[i]->icon();
        // The symbol is grabbed as pixels and its strongest ink is compared, so a colour that is
        // set but never painted would fail.
        const QColor ink = painted::strongestInk(painted::pixelsOf(icon));
        const QColor meant = expected ? ZuveTheme::zuveBlue() : ZuveTheme::textFaint();
        // textFaint is white at 38 % over black: a grey.
        const QColor seen = meant.alpha() == 255 ? meant : QColor::fromRgbF(meant.alphaF(), meant.alphaF(), meant.alphaF());
        QVERIFY2(painted::close(ink, seen, 60), qPrintable(QStringLiteral("%1: %2").arg(before[i].name, ink.name())));
    }
    // And back on.
    flip(toggle, how);
    // The second flip restores index 3 and its symbol's blue.
    QVERIFY(view->modules()[3].enabled);
    QCOMPARE(view->rows()[3]->icon()->colour(), ZuveTheme::zuveBlue());
}

void PanelsSwitchesTest::modulesStartAfreshInANewView()
{
    {
        auto view = shown<AIModulesView>();
        flip(toggleNamed(view.get(), QStringLiteral("Conversation Core")), QStringLiteral("space"));
        flip(toggleNamed(view.get(), QStringLiteral("Telegram Socialite")), QStringLiteral("space"));
        // The first module is now off and the sixth is on, each the reverse of its initial state.
        QVERIFY(!view->modules()[0].enabled);
        QVERIFY(view->modules()[5].enabled);
    }
    // A new panel starts from the initial list again, so flips in one view are not kept for the
    // next, unlike the account fields.
    auto again = shown<AIModulesView>();
    QVERIFY(again->modules()[0].enabled);
    QVERIFY(!again->modules()[5].enabled);
    QVERIFY(switchNamed(again.get(), QStringLiteral("Conversation Core"))->state().checked);
    QVERIFY(!switchNamed(again.get(), QStringLiteral("Telegram Socialite"))->state().checked);
}

void PanelsSwitchesTest::policiesStartAsListed_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("on");
    // The four policies are listed in order, with telemetry the only one off.
    QTest::newRow("local only") << QStringLiteral("Local-only inference") << true;
    QTest::newRow("encrypt") << QStringLiteral("Encrypt at rest") << true;
    QTest::newRow("telemetry") << QStringLiteral("Anonymous telemetry") << false;
    QTest::newRow("pin") << QStringLiteral("Require PIN to pair") << true;
}

void PanelsSwitchesTest::policiesStartAsListed()
{
    QFETCH(QString, label);
    QFETCH(bool, on);
    auto view = shown<DataSecurityView>();
    QAccessibleInterface* node = switchNamed(view.get(), label);
    QVERIFY2(node, qPrintable(label));
    QCOMPARE(bool(node->state().checked), on);
}

void PanelsSwitchesTest::eachPolicySwitchChangesOnlyItsPolicy_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("how");
    const QStringList labels = {QStringLiteral("Local-only inference"), QStringLiteral("Encrypt at rest"),
                                QStringLiteral("Anonymous telemetry"), QStringLiteral("Require PIN to pair")};
    const QStringList ways = {QStringLiteral("space"), QStringLiteral("click"), QStringLiteral("assistive toggle"),
                              QStringLiteral("return")};
    // Each label is paired with a different way, so across the four rows every way of flipping is
    // used once.
    for (qsizetype i = 0; i < labels.size(); ++i)
        QTest::newRow(qPrintable(labels[i])) << labels[i] << ways[i];
}

void PanelsSwitchesTest::eachPolicySwitchChangesOnlyItsPolicy()
{
    QFETCH(QString, label);
    QFETCH(QString, how);
    auto view = shown<DataSecurityView>();
    const auto states = [&] {
        const SecurityPolicies& p = view->policies();
        // States follow the order of the SecurityPolicies fields. The index found in policyRows is
        // used into this list, so the rows must come in the same order.
        return QList<bool>{p.localOnly, p.encryptAtRest, p.allowTelemetry, p.requirePIN};
    };
    const QList<bool> before = states();
    // The starting state is checked so that a single inverted entry is the whole of the expected
    // change.
    QCOMPARE(before, (QList<bool>{true, true, false, true}));
    flip(toggleNamed(view.get(), label), how);
    QList<bool> expected = before;
    const QList<PolicyRowData> rows = policyRows();
    const qsizetype index = std::find_if(rows.begin(), rows.end(), [&](const PolicyRowData& r) { return r.label == label; }) - rows.begin();
    expected[index] = !expected[index];
    QCOMPARE(states(), expected);
    // The switch's reported state must match the policy it now sets.
    QCOMPARE(bool(switchNamed(view.get(), label)->state().checked), expected[index]);
}

void PanelsSwitchesTest::switchesAreReachedByTabInReadingOrder()
{
    auto view = shown<DataSecurityView>();
    auto* first = toggleNamed(view.get(), QStringLiteral("Local-only inference"));
    // Starting on the first switch, three presses of Tab must land on the other three in reading
    // order, with no other focusable control between them.
    first->setFocus(Qt::TabFocusReason);
    QStringList reached{first->accessibleName()};
    for (int i = 0; i < 3; ++i) {
        // Tab goes to whichever widget has focus, so each press starts from where the last one
        // left it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->accessibleName());
    }
    QCOMPARE(reached, (QStringList{QStringLiteral("Local-only inference"), QStringLiteral("Encrypt at rest"),
                                   QStringLiteral("Anonymous telemetry"), QStringLiteral("Require PIN to pair")}));
}

// QTEST_MAIN builds the application with no environment set beforehand, unlike the account and
// ledger tests.
QTEST_MAIN(PanelsSwitchesTest)
#include "test_panels_switches.moc"
