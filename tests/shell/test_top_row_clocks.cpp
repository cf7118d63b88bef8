// The world clocks across the top of the window, measured on the laid-out window: all five from
// the default size on, as many as fit below it, and the same clocks whatever the status chip says,
// because the chip shortens its text before any clock goes.
#include "LinkFixture.h"

#include "kit/FrameClock.h"
#include "kit/PeerLabel.h"
#include "live/WorldClocks.h"
#include "shell/ContentView.h"
#include "shell/ControlRow.h"
#include "shell/HeaderBar.h"
#include "shell/MainLayout.h"
#include "shell/ShellState.h"
#include "shell/TopRow.h"

#include <QApplication>
#include <QTest>

using namespace zd;
using Layer = ShellState::Layer;

namespace {
// These are the three things the status chip can show: no puck, a connected puck, and a puck
// disconnected a short while ago.
enum class Chip { NoPuck, Connected, Idle };

// The name is long so that the chip has to shorten it.
const QString LongName = QStringLiteral("Zuve Puck Pearl of the Long Desk by the Window");

struct Window {
    LinkFixture link;
    zd::sim::SimDevice* puck;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<ContentView> window;

    // The fixture is started before the FrameClock and the window are built on its clock. Then 1 s
    // passes, the start-up screen is ended, and 1.7 s and a settle follow before anything is
    // measured.
    explicit Window(QSize size)
    {
        puck = &link.world.addPuck(LongName, -50);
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
    // The window is destroyed first, then the frame clock, and both before the link fixture.
    ~Window()
    {
        window.reset();
        frames.reset();
    }
    void settle(double seconds)
    {
        // Each step advances the clock by 1/30 s, ticks the frame clock by hand and handles
        // pending events, so 1.2 s takes about 36 steps.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            link.clock.advance(1.0 / 30);
            frames->tick();
            QApplication::processEvents();
        }
    }
    // This maps a widget's top-left corner into window coordinates and keeps the widget's size.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};
} // namespace

// This lets Chip be used as a column in the test's data table.
Q_DECLARE_METATYPE(Chip)

class TopRowClocksTest : public QObject {
    Q_OBJECT

private slots:
    void clocksKeepTheirPlacesWhateverTheChipSays_data();
    void clocksKeepTheirPlacesWhateverTheChipSays();
};

void TopRowClocksTest::clocksKeepTheirPlacesWhateverTheChipSays_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Chip>("chip");
    QTest::addColumn<QString>("chipText");
    QTest::addColumn<QStringList>("cities");
    const QStringList all{QStringLiteral("SF"), QStringLiteral("NEW YORK"), QStringLiteral("LONDON"),
                          QStringLiteral("DUBAI"), QStringLiteral("TOKYO")};
    // At 980 wide only SF and NEW YORK are expected; at 1280 and 1600 all five clocks are
    // expected.
    const QList<std::pair<QSize, QStringList>> sizes{
        {QSize(980, 640), all.mid(0, 2)}, {QSize(1280, 800), all}, {QSize(1600, 900), all}};
    for (const auto& [size, cities] : sizes) {
        const QString at = QStringLiteral("%1 ").arg(size.width());
        QTest::newRow(qPrintable(at + QStringLiteral("no puck"))) << size << Chip::NoPuck << QStringLiteral("No puck connected") << cities;
        QTest::newRow(qPrintable(at + QStringLiteral("connected"))) << size << Chip::Connected << LongName << cities;
        // The longest a recent link's age reads: it counts as recent for 300 s.
        QTest::newRow(qPrintable(at + QStringLiteral("idle"))) << size << Chip::Idle << LongName + QStringLiteral(" — idle 4 min ago") << cities;
    }
}

void TopRowClocksTest::clocksKeepTheirPlacesWhateverTheChipSays()
{
    QFETCH(QSize, size);
    QFETCH(Chip, chip);
    QFETCH(QString, chipText);
    QFETCH(QStringList, cities);
    Window ui(size);
    if (chip != Chip::NoPuck)
        ui.link.connectTo(*ui.puck);
    // 299 s is just under the 300 s for which a link counts as recent, so the chip shows its
    // longest idle text.
    if (chip == Chip::Idle) {
        ui.link.bt->disconnect();
        ui.link.bt->stopScan();
        ui.link.clock.advance(299);
        QVERIFY(ui.link.bt->isRecentlyConnected());
    }
    // With no puck, scanning is stopped before the window settles.
    if (chip == Chip::NoPuck)
        ui.link.bt->stopScan();
    ui.settle(1.2);

    auto* main = qobject_cast<MainLayout*>(ui.window->layerWidget(Layer::Main));
    auto* row = qobject_cast<ControlRow*>(ui.window->layerWidget(Layer::ControlRow));
    QVERIFY(main && row);
    HeaderBar* header = main->header();
    // The whole text is still read out, however much of it is painted.
    QCOMPARE(header->chip()->accessibleName(), chipText);
    QCOMPARE(header->chipLabel()->fullText(), chipText);

    // The chip must lie inside the window and end at least TopRowGap left of each control.
    const QRect chipRect = ui.inWindow(header->chip());
    QVERIFY(ui.window->rect().contains(chipRect));
    for (QWidget* control : {row->pill(), row->lockButton(), row->severButton()})
        QVERIFY2(chipRect.right() + TopRowGap <= ui.inWindow(control).left(), qPrintable(control->accessibleName()));
    // The label is laid out inside the chip, not cut by it.
    QVERIFY(header->chip()->rect().contains(header->chipLabel()->geometry()));

    QStringList shown;
    // Only visible cells are checked. Each must end left of the chip and keep the fixed cell size,
    // and their cities must match the expected list in order.
    for (ClockCell* cell : row->clocks()->cells())
        if (cell->isVisible()) {
            shown.append(cell->city());
            const QRect r = ui.inWindow(cell);
            QVERIFY2(r.right() < chipRect.left(), qPrintable(cell->city()));
            QCOMPARE(r.size(), QSize(WorldClocks::CellWidth, WorldClocks::CellHeight));
        }
    QCOMPARE(shown, cities);
}

QTEST_MAIN(TopRowClocksTest)
#include "test_top_row_clocks.moc"
