// The window at its edges: the top of the window shared between the clocks, the status chip and
// the controls at every width; where the keyboard focus goes as screens come and go; the sidebar
// as a screen reader and the keyboard meet it; and the snapshot program drawing every screen.
#include "A11y.h"
#include "LinkFixture.h"
#include "Painted.h"

#include "kit/FrameClock.h"
#include "kit/PeerLabel.h"
#include "kit/ZuveTheme.h"
#include "live/WorldClocks.h"
#include "shell/ContentView.h"
#include "shell/ControlRow.h"
#include "shell/HeaderBar.h"
#include "shell/LinkStatus.h"
#include "shell/MainLayout.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"
#include "shell/TopRow.h"
#include "startup/StartupReveal.h"

#include "voice/VoiceControls.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using Layer = ShellState::Layer;
Q_DECLARE_METATYPE(zd::ChipDetail)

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
    void voiceLineKeepsClearOfEverySection_data();
    void voiceLineKeepsClearOfEverySection();
    void startupScreenIsTheFirstScreen();
    void focusFollowsTheScreens();
    void sidebarIsReadAndDrivenByKeyboard();
    void snapshotDrawsTheCoveringScreens_data();
    void snapshotDrawsTheCoveringScreens();
};

void ShellWindowTest::topRowPlan_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("controls");
    QTest::addColumn<int>("clocks");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<ChipDetail>("detail");
    // Clocks start at 246; the controls reach in from the trailing edge as far as given, 460 at their
    // widest (300 to 460); the chip is 300 whole, 200 with its name shortened, 120 in words, 36
    // as a dot.
    QTest::newRow("wide: all at ease") << 1600 << 400 << 5 << 114 << 8 << ChipDetail::Full;
    QTest::newRow("the name shortens") << 1480 << 400 << 5 << 114 << 8 << ChipDetail::Full;
    QTest::newRow("words only") << 1400 << 400 << 5 << 114 << 8 << ChipDetail::Words;
    QTest::newRow("default: spacing and cells close up") << 1280 << 300 << 5 << 111 << 2 << ChipDetail::Words;
    QTest::newRow("default: the dot alone") << 1280 << 400 << 5 << 111 << 2 << ChipDetail::Dot;
    QTest::newRow("default, widest pill: no chip") << 1280 << 460 << 5 << 111 << 2 << ChipDetail::Hidden;
    QTest::newRow("narrowest") << 980 << 400 << 2 << 114 << 8 << ChipDetail::Dot;
    QTest::newRow("no room for a clock") << 700 << 400 << 0 << 114 << 8 << ChipDetail::Dot;
}

void ShellWindowTest::topRowPlan()
{
    QFETCH(int, window);
    QFETCH(int, controls);
    QFETCH(int, clocks);
    QFETCH(int, cell);
    QFETCH(int, spacing);
    QFETCH(ChipDetail, detail);
    const ChipWidths chip{300, 200, 120, 36};
    const TopRowPlan plan = planTopRow({window, 246, controls, 460, chip});
    QCOMPARE(plan.clocks, (ClockRowFit{clocks, cell, spacing}));
    QCOMPARE(plan.chipDetail, detail);
    QCOMPARE(plan.chipReserve, controls + TopRowGap);
    const int chipLeft = 246 + (clocks > 0 ? plan.clocks.width() + TopRowGap : 0);
    QCOMPARE(plan.chipRoom, std::max(0, window - controls - TopRowGap - chipLeft));
    const int chipShown = detail == ChipDetail::Full    ? std::min(chip.full, plan.chipRoom)
                          : detail == ChipDetail::Words ? chip.words
                          : detail == ChipDetail::Dot   ? chip.dot
                                                        : 0;
    QVERIFY(chipShown <= plan.chipRoom);
    QVERIFY(plan.clocks.cellWidth >= ClockRowFit::NarrowestCell);

    // Which clocks show does not depend on what the chip or the pill says now.
    for (const ChipWidths other : {ChipWidths{36, 36, 36, 36}, ChipWidths{600, 500, 400, 36}})
        for (const int now : {300, controls, 460})
            QCOMPARE(planTopRow({window, 246, now, 460, other}).clocks, plan.clocks);
}

void ShellWindowTest::statusChipKeepsClearOfTheControls_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("puck");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("clocks");
    for (const QSize size : {QSize(980, 640), QSize(1280, 800), QSize(1600, 900)}) {
        const int clocks = size.width() >= 1280 ? 5 : 2;
        const QString at = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(at + QStringLiteral("none"))) << size << QStringLiteral("Zuve Puck Pearl") << "none" << clocks;
        QTest::newRow(qPrintable(at + QStringLiteral("connected")))
            << size << QStringLiteral("Zuve Puck Pearl of the Desk") << "connected" << clocks;
        QTest::newRow(qPrintable(at + QStringLiteral("idle 4 min ago")))
            << size << QStringLiteral("Zuve Puck Pearl of the Desk") << "recent" << clocks;
    }
}

// Measured on the laid-out window with the longest chip texts: the chip ends before the
// controls, no clock reaches under it, every clock the width allows is there, and what the chip
// leaves out is still in its tooltip and accessible name.
void ShellWindowTest::statusChipKeepsClearOfTheControls()
{
    QFETCH(QSize, size);
    QFETCH(QString, puck);
    QFETCH(QString, link);
    QFETCH(int, clocks);
    Window ui(size, puck);
    if (link != QLatin1String("none"))
        ui.link.connectTo(*ui.puck);
    if (link == QLatin1String("recent")) {
        ui.link.bt->disconnect();
        ui.link.bt->stopScan();
        ui.link.clock.advance(4 * 60 + 10);
        ui.settle(0.2);
        QVERIFY(ui.link.bt->isRecentlyConnected());
    }
    ui.settle(0.2);
    auto* main = qobject_cast<MainLayout*>(ui.window->layerWidget(Layer::Main));
    auto* row = qobject_cast<ControlRow*>(ui.window->layerWidget(Layer::ControlRow));
    QVERIFY(main && row);
    HeaderBar* header = main->header();
    const QRect chip = ui.inWindow(header->chip());
    QCOMPARE(chip.size(), header->chip()->sizeHint());
    QVERIFY(ui.window->rect().contains(chip));
    QVERIFY(chip.left() >= Sidebar::Width);
    for (QWidget* control : {row->micToggle(), row->pill(), row->lockButton(), row->severButton()}) {
        const QRect c = ui.inWindow(control);
        QVERIFY2(chip.right() + TopRowGap <= c.left(), qPrintable(control->accessibleName()));
    }
    int shown = 0;
    for (ClockCell* cell : row->clocks()->cells())
        if (cell->isVisible()) {
            ++shown;
            QVERIFY2(ui.inWindow(cell).right() + TopRowGap <= chip.left(), qPrintable(cell->city()));
            QVERIFY(cell->width() >= ClockRowFit::NarrowestCell);
        }
    QCOMPARE(shown, clocks);

    const QString whole = statusLabel(*ui.link.bt);
    QCOMPARE(header->chip()->accessibleName(), whole);
    PeerLabel* text = header->chipLabel();
    switch (header->chipDetail()) {
    case ChipDetail::Full:
        QVERIFY(text->isVisible());
        QCOMPARE(text->fullText(), whole);
        QVERIFY(QFontMetricsF(text->font()).horizontalAdvance(text->text()) <= text->width());
        break;
    case ChipDetail::Words:
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), statusWords(*ui.link.bt));
        QCOMPARE(header->chip()->toolTip(), whole);
        break;
    case ChipDetail::Dot:
        QVERIFY(!text->isVisible());
        QCOMPARE(header->chip()->toolTip(), whole);
        break;
    case ChipDetail::Hidden: QVERIFY(!header->chip()->isVisible()); break;
    }
    // The widest window has room for the whole line.
    if (size.width() >= 1600)
        QCOMPARE(header->chipDetail(), ChipDetail::Full);
}

namespace {
// Where a label's words lie within its box (a label often spans a whole row); a control's box.
QRect inkOf(const QRect& box, const QLabel* label)
{
    if (!label || label->wordWrap() || label->textFormat() == Qt::RichText)
        return box;
    const int width = std::min(box.width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int left = align & Qt::AlignRight     ? box.right() + 1 - width
                     : align & Qt::AlignHCenter ? box.left() + (box.width() - width) / 2
                                                : box.left();
    return {left, box.top(), width, box.height()};
}
} // namespace

void ShellWindowTest::voiceLineKeepsClearOfEverySection_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("980x640") << QSize(980, 640);
    QTest::newRow("1280x800") << QSize(1280, 800);
}

// The voice's line under the controls (here: no microphone, as on a machine without a sound
// server) lies over the top of the section; no text or control of any section may sit under it.
void ShellWindowTest::voiceLineKeepsClearOfEverySection()
{
    QFETCH(QSize, size);
    Window ui(size);
    auto* row = qobject_cast<ControlRow*>(ui.window->layerWidget(Layer::ControlRow));
    QVERIFY(row);
    VoiceStatusLine* line = row->statusLine();
    QVERIFY2(line->isVisible() && !line->text().isEmpty(), qPrintable(line->text()));
    const QRect words(ui.inWindow(line).topLeft(),
                      QSize(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->height()));
    for (const ZuveSection section : allSections()) {
        ui.window->shell().setSection(section);
        ui.settle(0.2);
        auto* main = ui.window->layerWidget(Layer::Main);
        for (QWidget* w : main->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const auto* label = qobject_cast<QLabel*>(w);
            const bool control = w->focusPolicy() != Qt::NoFocus && !qobject_cast<QAbstractScrollArea*>(w);
            if (!control && !(label && !label->text().isEmpty()))
                continue;
            QVERIFY2(!inkOf(ui.inWindow(w), label).intersects(words),
                     qPrintable(sectionLabel(section) + QStringLiteral(": ") + w->accessibleName()
                                + (label ? label->text() : QString())));
        }
    }
}

void ShellWindowTest::startupScreenIsTheFirstScreen()
{
    // The desktop grants the microphone at once: the gate never comes up, and the start-up screen
    // is there from the window's first frame, drawn straight rather than faded in through a copy.
    LinkFixture link;
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    auto* startup = window.findChild<StartupReveal*>();
    QVERIFY(startup);
    window.show();
    QCOMPARE(window.shell().screen(), ShellState::Screen::Reveal);
    QVERIFY(!window.findChild<PermissionGate*>());
    QVERIFY(!startup->graphicsEffect());
    QCOMPARE(window.findChild<StartupReveal*>(), startup);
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
