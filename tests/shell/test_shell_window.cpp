// The window at its edges: the top of the window shared between the clocks, the status chip and
// the controls at every width; where the keyboard focus goes as screens come and go; the sidebar
// as a screen reader and the keyboard meet it; and the snapshot program drawing every screen.
#include "A11y.h"
#include "LinkFixture.h"
#include "Painted.h"

#include "kit/FrameClock.h"
#include "kit/ZuveTheme.h"
#include "live/WorldClocks.h"
#include "shell/ContentView.h"
#include "shell/ControlRow.h"
#include "shell/HeaderBar.h"
#include "shell/MainLayout.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"
#include "shell/TopRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using Layer = ShellState::Layer;

namespace {
// The window over one puck, past the start-up screen.
struct Window {
    LinkFixture link;
    zd::sim::SimDevice* puck;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<ContentView> window;

    explicit Window(QSize size, const QString& puckName = QStringLiteral("Zuve Puck Pearl"))
    {
        puck = &link.world.addPuck(puckName, -50);
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        window = std::make_unique<ContentView>(*link.bt, link.clock);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        link.clock.advance(1);
        window->shell().startupDone();
        link.clock.advance(1.7);
        settle(0.1);
    }
    ~Window()
    {
        window.reset();
        frames.reset();
    }
    // Lets time pass frame by frame, with a turn of the event loop each, as on screen.
    void settle(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            link.clock.advance(1.0 / 30);
            frames->tick();
            QApplication::processEvents();
        }
    }
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};
} // namespace

class ShellWindowTest : public QObject {
    Q_OBJECT

private slots:
    void topRowPlan_data();
    void topRowPlan();
    void statusChipKeepsClearOfTheControls_data();
    void statusChipKeepsClearOfTheControls();
    void focusFollowsTheScreens();
    void sidebarIsReadAndDrivenByKeyboard();
    void snapshotDrawsTheCoveringScreens_data();
    void snapshotDrawsTheCoveringScreens();
};

void ShellWindowTest::topRowPlan_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("reserve");
    QTest::addColumn<int>("clocksRoom");
    // Clocks start at 246; the controls reach 340 in from the trailing edge.
    QTest::newRow("wide") << 1600 << 200 << 350 << 1600 - 350 - 200 - 10 - 246;
    QTest::newRow("narrowest") << 980 << 200 << 350 << 980 - 350 - 200 - 10 - 246;
    QTest::newRow("no room left") << 980 << 400 << 350 << 0;
}

void ShellWindowTest::topRowPlan()
{
    QFETCH(int, window);
    QFETCH(int, chip);
    QFETCH(int, reserve);
    QFETCH(int, clocksRoom);
    const TopRowPlan plan = planTopRow(window, 246, 340, chip);
    QCOMPARE(plan.chipReserve, reserve);
    QCOMPARE(plan.clocksRoom, clocksRoom);
}

void ShellWindowTest::statusChipKeepsClearOfTheControls_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("puck");
    QTest::addColumn<bool>("recent");
    for (const QSize size : {QSize(980, 640), QSize(1280, 800), QSize(1600, 900)}) {
        const QString at = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(at + QStringLiteral("none"))) << size << QStringLiteral("Zuve Puck Pearl") << false;
        QTest::newRow(qPrintable(at + QStringLiteral("idle"))) << size << QStringLiteral("Zuve Puck Pearl of the Desk") << true;
    }
}

// Measured on the laid-out window: the chip is whole, ends before the pill, LOCK and SEVER LINK,
// and no clock left on screen reaches under it.
void ShellWindowTest::statusChipKeepsClearOfTheControls()
{
    QFETCH(QSize, size);
    QFETCH(QString, puck);
    QFETCH(bool, recent);
    Window ui(size, puck);
    if (recent) {
        ui.link.connectTo(*ui.puck);
        ui.link.bt->disconnect();
        ui.link.bt->stopScan();
        ui.link.clock.advance(12);
        ui.settle(0.2);
        QVERIFY(ui.link.bt->isRecentlyConnected());
    }
    auto* main = qobject_cast<MainLayout*>(ui.window->layerWidget(Layer::Main));
    auto* row = qobject_cast<ControlRow*>(ui.window->layerWidget(Layer::ControlRow));
    QVERIFY(main && row);
    HeaderBar* header = main->header();
    const QRect chip = ui.inWindow(header->chip());
    QCOMPARE(chip.size(), header->chip()->sizeHint());
    QVERIFY(ui.window->rect().contains(chip));
    QVERIFY(chip.left() >= Sidebar::Width);
    for (QWidget* control : {row->pill(), row->lockButton(), row->severButton()}) {
        const QRect c = ui.inWindow(control);
        QVERIFY2(chip.right() + TopRowGap <= c.left(), qPrintable(control->accessibleName()));
    }
    int shown = 0;
    for (ClockCell* cell : row->clocks()->cells())
        if (cell->isVisible()) {
            ++shown;
            QVERIFY2(ui.inWindow(cell).right() < chip.left(), qPrintable(cell->city()));
        }
    // The clocks give way, but only as far as they must.
    const int room = chip.left() - TopRowGap - row->clocksLeft();
    QCOMPARE(shown, std::min(5, (room + 8) / (114 + 8)));
}

void ShellWindowTest::focusFollowsTheScreens()
{
    Window ui(QSize(1280, 800));
    // After the start-up screen: on the chosen section's row, a control that is on screen.
    auto* main = qobject_cast<MainLayout*>(ui.window->layerWidget(Layer::Main));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus, main->focusStart());
    QCOMPARE(focus->accessibleName(), QStringLiteral("Live"));
    QVERIFY(focus->isVisible());

    // Opening the Console from the keyboard keeps the focus on its row, so the arrows walk on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Console"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ui.window->shell().section(), ZuveSection::Console);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Console"));

    // The lock screen takes the focus while it covers the window, and gives it back.
    ui.window->shell().lockPressed();
    ui.settle(0.5);
    QWidget* lockFocus = QApplication::focusWidget();
    QVERIFY(lockFocus && ui.window->layerWidget(Layer::Lock)->isAncestorOf(lockFocus));
    QCOMPARE(lockFocus->accessibleName(), QStringLiteral("UNLOCK & RESUME"));
    QTest::keyClick(lockFocus, Qt::Key_Enter);
    ui.settle(0.5);
    QVERIFY(!ui.window->layerWidget(Layer::Lock));
    focus = QApplication::focusWidget();
    QVERIFY(focus && ui.window->layerWidget(Layer::Main)->isAncestorOf(focus) && focus->isVisible());
}

void ShellWindowTest::sidebarIsReadAndDrivenByKeyboard()
{
    Window ui(QSize(1280, 800));
    auto* sections = a11y::findInterface(QAccessible::queryAccessibleInterface(ui.window.get()), QStringLiteral("Sections"));
    QVERIFY(sections);
    auto* sidebar = ui.window->findChild<Sidebar*>();
    QVERIFY(sidebar->isAncestorOf(qobject_cast<QWidget*>(sections->object())));

    SidebarRow* transfer = sidebar->rows().at(2);
    transfer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(transfer, Qt::Key_Enter);
    QCOMPARE(ui.window->shell().section(), ZuveSection::Transfer);
    for (SidebarRow* row : sidebar->rows()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
        const bool current = row == transfer;
        QCOMPARE(node->state().selected, current);
        QCOMPARE(node->state().checked, current);
    }
    // The focused row shows its ring in the accent; the others show none.
    const QRect edge(0, transfer->height() / 4, 4, transfer->height() / 2);
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(transfer), edge), ZuveTheme::zuveBlue(), 60));
    QVERIFY(!painted::close(painted::strongestInk(painted::pixelsOf(sidebar->rows().at(0)), edge), ZuveTheme::zuveBlue(), 60));
}

void ShellWindowTest::snapshotDrawsTheCoveringScreens_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<double>("t");
    QTest::newRow("lock") << QStringLiteral("lock") << 1.0;
    QTest::newRow("vault") << QStringLiteral("vault") << 1.0;
}

// The lock screen and the vault fade in over the main layout: drawn a second later they cover it
// (the sidebar's place is as dark as the rest, not the sidebar's lighter material).
void ShellWindowTest::snapshotDrawsTheCoveringScreens()
{
    QFETCH(QString, screen);
    QFETCH(double, t);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("snap.png"));
    QProcess snap;
    snap.start(QStringLiteral(ZD_SNAP_PROGRAM), {QStringLiteral("--screen"), screen, QStringLiteral("--t"), QString::number(t),
                                                 QStringLiteral("--size"), QStringLiteral("980x640"), QStringLiteral("--out"), out});
    QVERIFY(snap.waitForFinished(60000));
    QCOMPARE(snap.exitCode(), 0);
    const QImage picture(out);
    QVERIFY(!picture.isNull());
    // Where the sidebar's section labels would be: nothing bright.
    const QColor ink = painted::strongestInk(picture.convertToFormat(QImage::Format_ARGB32), QRect(20, 120, 180, 300));
    QVERIFY2(ink.red() + ink.green() + ink.blue() < 3 * 40, qPrintable(ink.name()));
}

QTEST_MAIN(ShellWindowTest)
#include "test_shell_window.moc"
