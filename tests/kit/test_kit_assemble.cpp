// Tiles that build themselves on screen: where each slot is thrown and when it fades in and flies
// home, a replay part-way, the group's stacking order, a layout moving a flying tile, the spring
// itself, the pixel cover as it is painted, and the frame clock left alone when nothing moves.
#include "Painted.h"
#include "core/VirtualClock.h"
#include "kit/AssembleEffect.h"
#include "kit/Easing.h"
#include "kit/FrameClock.h"
#include "kit/PixelMask.h"
#include "kit/Shadow.h"

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

using namespace zd;

namespace {
constexpr double GoldenAngle = 2.3999632;

QPoint rounded(QPointF p)
{
    return {int(std::lround(p.x())), int(std::lround(p.y()))};
}

// A window of tiles laid out in a row, each with its own effect; the effects run when the
// window is shown.
struct Group {
    VirtualClock clock;
    FrameClock frames{clock};
    QWidget window;
    std::vector<QWidget*> tiles;
    std::vector<AssembleEffect*> effects;

    explicit Group(const QList<std::pair<int, int>>& places)
    {
        window.resize(1200, 600);
        int x = 20;
        for (const auto& [index, count] : places) {
            auto* tile = new QWidget(&window);
            tile->setGeometry(x, 300, 100, 80);
            x += 110;
            tiles.push_back(tile);
            effects.push_back(new AssembleEffect(clock, *tile, index, count));
        }
    }

    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Time passes and one display frame is drawn.
    void at(double seconds)
    {
        clock.advance(seconds - elapsed());
        frames.tick();
    }
    double elapsed() const { return m_started.msecsTo(clock.now()) / 1000.0; }

    void replayAll()
    {
        for (AssembleEffect* effect : effects)
            effect->run();
    }

    // The tiles in stacking order, bottom first.
    QList<int> stackedIndices() const
    {
        QList<int> order;
        for (QObject* child : window.children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                if (auto* effect = widget->findChild<AssembleEffect*>(QString(), Qt::FindDirectChildrenOnly))
                    order.append(effect->index());
        return order;
    }

    QDateTime m_started = clock.now();
};

double paintedOpacity(const QWidget* tile)
{
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect());
    return fade ? fade->opacity() : 1.0;
}

// The cover over a white tile `size` at progress `p`, as the widget paints it at ratio 1.
QImage paintedCover(QSize size, double p)
{
    VirtualClock clock;
    FrameClock frames(clock);
    QWidget tile;
    tile.resize(size);
    PixelMask mask(clock, &tile);
    mask.setStart(clock.now().addMSecs(-qint64(std::lround(p * mask.duration() * 1000))));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    tile.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// White under a cover cell of opacity `a`.
QColor overWhite(double a)
{
    const QColor cover = PixelCover::colour();
    auto channel = [a](int c) { return int(std::lround(c * a + 255 * (1 - a))); };
    return QColor(channel(cover.red()), channel(cover.green()), channel(cover.blue()));
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class KitAssembleTest : public QObject {
    Q_OBJECT

private slots:
    void slotsAreThrownAlongTheSpiral_data();
    void slotsAreThrownAlongTheSpiral();
    void aTileFadesInAndSpringsHomeOnTime_data();
    void aTileFadesInAndSpringsHomeOnTime();
    void aTileShadowFadesAndFliesWithIt();
    void aReplayHidesAndDisplacesEveryTileAtOnce();
    void earlierStepsOfAReplayedRunStillHappen();
    void earlierSlotsFlyAboveLaterOnes();
    void aFlyingTileFollowsItsLayout();
    void aDestroyedTileIsLeftAlone();
    void theFrameClockRunsOnlyWhileATileMoves();
    void aDissolvedCoverLeavesTheScreen();
    void aCoverRepaintsOnlyTheRowsItStillCovers();
    void aCoverBroughtForwardCellByCellMatchesOnePaintedAtOnce_data();
    void aCoverBroughtForwardCellByCellMatchesOnePaintedAtOnce();
    void theSpringIsDampedAsSpecified_data();
    void theSpringIsDampedAsSpecified();
    void coverCellsArePaintedAtTheirOpacity_data();
    void coverCellsArePaintedAtTheirOpacity();
    void coverDissolvesFromTheTopAlongARaggedFront();
    void coverIsClippedToTheTileCorners();
    void coverCellsOverlapAtTwiceThePixelRatio();
    void smallTilesHaveNoCells_data();
    void smallTilesHaveNoCells();
};

void KitAssembleTest::slotsAreThrownAlongTheSpiral_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("distance");
    QTest::newRow("index 0: straight to the right") << 0 << 170.0;
    QTest::newRow("index 3") << 3 << 203.0;
    QTest::newRow("index 7: past the modulo") << 7 << 297.0;
    QTest::newRow("index 8") << 8 << 208.0;
}

void KitAssembleTest::slotsAreThrownAlongTheSpiral()
{
    QFETCH(int, index);
    QFETCH(double, distance);
    const QPointF pull = assemblePull(index);
    QVERIFY(std::abs(std::hypot(pull.x(), pull.y()) - distance) < 1e-9);
    const double angle = std::remainder(std::atan2(pull.y(), pull.x()) - index * GoldenAngle, 2 * M_PI);
    QVERIFY(std::abs(angle) < 1e-9);
    if (index == 0)
        QCOMPARE(pull, QPointF(170, 0));
}

void KitAssembleTest::aTileFadesInAndSpringsHomeOnTime_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("fadeAt");
    QTest::addColumn<double>("homeAt");
    QTest::newRow("index 0 starts at once") << 0 << 8 << 0.0 << 12.7;
    QTest::newRow("index 3") << 3 << 8 << 2.55 << 12.7;
    QTest::newRow("slot 7 of 8") << 7 << 8 << 5.95 << 12.7;
    QTest::newRow("index 8 of 9") << 8 << 9 << 6.8 << 13.55;
}

void KitAssembleTest::aTileFadesInAndSpringsHomeOnTime()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(double, fadeAt);
    QFETCH(double, homeAt);
    Group group({{index, count}});
    QWidget* tile = group.tiles[0];
    AssembleEffect& effect = *group.effects[0];
    const QPoint home = tile->pos();
    group.show();
    const QPoint thrown = home + rounded(assemblePull(index));

    // Shown: invisible and thrown out at once.
    QCOMPARE(effect.home(), home);
    QCOMPARE(tile->pos(), thrown);
    QCOMPARE(paintedOpacity(tile), 0.0);
    QVERIFY(!effect.isStarted());
    QVERIFY(effect.mask().isHidden());

    if (fadeAt > 0) {
        group.at(fadeAt - 0.02);
        QVERIFY(!effect.isStarted());
        QCOMPARE(paintedOpacity(tile), 0.0);
    }
    group.at(fadeAt + 0.02);
    QVERIFY(effect.isStarted());
    QVERIFY(!effect.mask().isHidden());
    QCOMPARE(*effect.mask().start(), group.clock.now().addMSecs(-20));
    // Half-way through the fade, eased in: slower at first.
    group.at(fadeAt + 0.8);
    QVERIFY(std::abs(paintedOpacity(tile) - easeIn(0.5)) < 1e-3);
    QVERIFY(paintedOpacity(tile) < 0.45);
    QCOMPARE(tile->pos(), thrown);
    // Faded in: painted without any effect in between.
    group.at(fadeAt + 1.7);
    QCOMPARE(tile->graphicsEffect(), nullptr);
    QCOMPARE(tile->pos(), thrown);

    group.at(homeAt - 0.02);
    QVERIFY(!effect.isOrdered());
    QCOMPARE(tile->pos(), thrown);
    group.at(homeAt + 0.5);
    QVERIFY(effect.isOrdered());
    const double travelled = springProgress(0.5, AssembleMotion::SpringResponse, AssembleMotion::SpringDamping);
    QVERIFY(travelled > 0.1 && travelled < 0.9);
    QCOMPARE(tile->pos(), home + rounded(assemblePull(index) * (1 - travelled)));
    group.at(homeAt + 4);
    QCOMPARE(tile->pos(), home);
}

void KitAssembleTest::aTileShadowFadesAndFliesWithIt()
{
    Group group({{1, 8}});
    QWidget* tile = group.tiles[0];
    auto* shadow = new ShadowBehind(tile, ShadowStyle{Qt::red, 12, {}, 14});
    const QPoint margin = tile->geometry().topLeft() - shadow->geometry().topLeft();
    group.show();
    QCOMPARE(paintedOpacity(shadow), 0.0);
    QCOMPARE(shadow->geometry().topLeft() + margin, tile->pos());
    group.at(0.85 + 0.8);
    QCOMPARE(paintedOpacity(shadow), paintedOpacity(tile));
    QVERIFY(paintedOpacity(shadow) > 0 && paintedOpacity(shadow) < 1);
    group.at(0.85 + 1.7);
    QCOMPARE(shadow->graphicsEffect(), nullptr);
    group.at(16);
    QCOMPARE(shadow->geometry().topLeft() + margin, group.effects[0]->home());
}

void KitAssembleTest::aReplayHidesAndDisplacesEveryTileAtOnce()
{
    Group group({{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}});
    group.show();
    std::vector<QPoint> homes;
    for (AssembleEffect* effect : group.effects)
        homes.push_back(effect->home());

    // Mid-sequence: every tile visible, some still under their cover, none home yet.
    group.at(7.6);
    for (QWidget* tile : group.tiles)
        QCOMPARE(paintedOpacity(tile), 1.0);
    group.replayAll();
    for (std::size_t i = 0; i < group.tiles.size(); ++i) {
        QCOMPARE(paintedOpacity(group.tiles[i]), 0.0);
        QVERIFY(!group.effects[i]->isStarted());
        QVERIFY(group.effects[i]->mask().isHidden());
        QCOMPARE(group.tiles[i]->pos(), homes[i] + rounded(assemblePull(int(i))));
    }

    // After they have sprung home, a replay throws them out again at once.
    group.at(30);
    for (std::size_t i = 0; i < group.tiles.size(); ++i)
        QCOMPARE(group.tiles[i]->pos(), homes[i]);
    group.replayAll();
    for (std::size_t i = 0; i < group.tiles.size(); ++i) {
        QVERIFY(!group.effects[i]->isOrdered());
        QCOMPARE(group.tiles[i]->pos(), homes[i] + rounded(assemblePull(int(i))));
        QCOMPARE(paintedOpacity(group.tiles[i]), 0.0);
    }
}

void KitAssembleTest::earlierStepsOfAReplayedRunStillHappen()
{
    Group group({{0, 8}, {5, 8}, {7, 8}});
    group.show();
    group.at(3.0);
    group.replayAll();
    // The first run's fade-ins (4.25 s and 5.95 s) come before the replay's own (7.25 s, 8.95 s).
    group.at(4.3);
    QVERIFY(group.effects[1]->isStarted());
    QVERIFY(!group.effects[2]->isStarted());
    group.at(6.0);
    QVERIFY(group.effects[2]->isStarted());
    const QDateTime appeared = *group.effects[2]->motion().fadeBegan;
    // The replay's own fade-in of a tile already visible starts its cover again, not its fade.
    group.at(8.95);
    QCOMPARE(*group.effects[2]->mask().start(), group.clock.now());
    QCOMPARE(*group.effects[2]->motion().fadeBegan, appeared);
    QCOMPARE(paintedOpacity(group.tiles[2]), 1.0);
    // The first run's spring home (12.7 s) comes before the replay's (15.7 s).
    group.at(12.75);
    for (AssembleEffect* effect : group.effects)
        QVERIFY(effect->isOrdered());
    const QDateTime homeBegan = *group.effects[0]->motion().orderedAt;
    // The replay's own spring home finds them home already and leaves them be.
    group.at(16);
    QCOMPARE(*group.effects[0]->motion().orderedAt, homeBegan);
    QCOMPARE(group.tiles[0]->pos(), group.effects[0]->home());
}

void KitAssembleTest::earlierSlotsFlyAboveLaterOnes()
{
    // Made in an order unlike their slots, with an overlay over the whole window.
    Group group({{2, 8}, {0, 8}, {3, 8}, {1, 8}});
    auto* overlay = new QWidget(&group.window);
    overlay->raise();
    group.show();
    QCOMPARE(group.stackedIndices(), QList<int>({3, 2, 1, 0}));
    QCOMPARE(group.window.children().last(), overlay);
    // Home, the stacking order of a layout: later slots above earlier ones.
    group.at(12.75);
    QCOMPARE(group.stackedIndices(), QList<int>({0, 1, 2, 3}));
    QCOMPARE(group.window.children().last(), overlay);
    group.replayAll();
    QCOMPARE(group.stackedIndices(), QList<int>({3, 2, 1, 0}));
    QCOMPARE(group.window.children().last(), overlay);
}

void KitAssembleTest::aFlyingTileFollowsItsLayout()
{
    VirtualClock clock;
    FrameClock frames(clock);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addStretch();
    auto* tile = new QWidget;
    tile->setFixedSize(120, 80);
    column->addWidget(tile, 0, Qt::AlignLeft);
    auto* effect = new AssembleEffect(clock, *tile, 2, 8);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint home = effect->home();
    QCOMPARE(home.y(), 400 - column->contentsMargins().bottom() - 80);
    QCOMPARE(tile->pos(), home + rounded(assemblePull(2)));

    // The window grows while the tile is out: it stays thrown from its new place.
    window.resize(600, 500);
    QCOMPARE(effect->home(), home + QPoint(0, 100));
    QCOMPARE(tile->pos(), home + QPoint(0, 100) + rounded(assemblePull(2)));
    clock.advance(20);
    frames.tick();
    QCOMPARE(tile->pos(), home + QPoint(0, 100));
    // Home, it follows the layout as any tile does.
    window.resize(600, 450);
    QCOMPARE(tile->pos(), home + QPoint(0, 50));
}

void KitAssembleTest::aDestroyedTileIsLeftAlone()
{
    Group group({{0, 4}, {1, 4}, {2, 4}, {3, 4}});
    group.show();
    group.at(1.0);
    // Gone with its effect's steps still pending: the fade-in at 1.7 s and the spring at 9.3 s.
    delete group.tiles[2];
    group.at(12);
    for (std::size_t i : {0u, 1u, 3u}) {
        QVERIFY(group.effects[i]->isOrdered());
        QCOMPARE(group.tiles[i]->pos(), group.effects[i]->home());
    }
    QCOMPARE(group.clock.scheduledSteps(), 0);
    QVERIFY(!group.frames.isTicking());
}

void KitAssembleTest::theFrameClockRunsOnlyWhileATileMoves()
{
    Group group({{3, 8}});
    group.show();
    group.at(1.0); // waiting, invisible
    QVERIFY(!group.frames.isTicking());
    group.at(2.6); // fading in, the cover dissolving
    QVERIFY(group.frames.isTicking());
    // Out of sight (its section hidden) it needs no frames, and catches up when shown again.
    group.tiles[0]->hide();
    QVERIFY(!group.frames.isTicking());
    group.at(3.35);
    QVERIFY(!group.frames.isTicking());
    group.tiles[0]->show();
    QVERIFY(group.frames.isTicking());
    QCOMPARE(paintedOpacity(group.tiles[0]), easeIn(0.8 / 1.6));
    group.at(5.0); // faded in; the cover still dissolving until 8.05 s
    QVERIFY(group.frames.isTicking());
    group.at(8.1); // displaced and still
    QVERIFY(!group.frames.isTicking());
    group.at(12.8); // springing home
    QVERIFY(group.frames.isTicking());
    group.at(12.7 + group.effects[0]->motion().springSeconds() + 0.05);
    QVERIFY(!group.frames.isTicking());
    QCOMPARE(group.tiles[0]->pos(), group.effects[0]->home());
}

void KitAssembleTest::aDissolvedCoverLeavesTheScreen()
{
    Group group({{0, 2}});
    QWidget* tile = group.tiles[0];
    PixelMask& mask = group.effects[0]->mask();
    // Counts the cover's paint events.
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    mask.installEventFilter(&counter);
    group.show();
    group.at(1.0); // dissolving over the tile
    QVERIFY(mask.isVisible());
    QApplication::processEvents();
    QVERIFY(counter.paints > 0);

    group.at(AssembleEffect::Duration + 0.1);
    QVERIFY(!mask.isVisible());
    QVERIFY(!group.frames.isAttached(&mask));
    // Repainting the tile under it no longer paints the cover.
    QApplication::processEvents();
    counter.paints = 0;
    tile->update();
    QApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    // Played again, the cover is back over the tile.
    group.replayAll();
    group.at(AssembleEffect::Duration + 0.5);
    QVERIFY(mask.isVisible());
    QVERIFY(mask.isDissolving());
}

// Frame by frame, the cover repaints from the first row it still covers down; what the window
// shows is what a whole repaint at the same moment shows, all through the dissolve.
void KitAssembleTest::aCoverRepaintsOnlyTheRowsItStillCovers()
{
    VirtualClock clock;
    FrameClock frames(clock);
    frames.setManual(true);
    QWidget window;
    window.resize(320, 200);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto* tile = new QWidget(&window);
    tile->setGeometry(10, 20, 300, 160);
    PixelMask mask(clock, tile);
    mask.setDuration(2.0);
    mask.setStart(clock.now());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    painted::PaintWatch painted;
    mask.installEventFilter(&painted);
    const auto onScreen = [&window] { return static_cast<QImage*>(window.backingStore()->paintDevice())->copy(); };
    int lowestTop = 0;
    for (int frame = 1; frame < 2 * FrameClock::DisplayRate; ++frame) {
        clock.advance(1.0 / FrameClock::DisplayRate);
        painted.clear();
        frames.tick();
        QApplication::processEvents();
        QApplication::processEvents();
        if (!painted.region.isEmpty())
            lowestTop = std::max(lowestTop, painted.region.boundingRect().top());
        if (frame % 6 != 0)
            continue;
        const QImage frameByFrame = onScreen();
        window.repaint();
        QVERIFY2(frameByFrame == onScreen(), qPrintable(QStringLiteral("frame %1").arg(frame)));
    }
    // Late in the dissolve, most rows are clear and are left alone.
    QVERIFY2(lowestTop > mask.height() / 2, qPrintable(QString::number(lowestTop)));
}

void KitAssembleTest::aCoverBroughtForwardCellByCellMatchesOnePaintedAtOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::newRow("a tile at 1×") << QSize(300, 160) << 1.0;
    QTest::newRow("cells overlapping pixels at 2×") << QSize(300, 160) << 2.0;
    QTest::newRow("an odd size at 1.5×") << QSize(97, 53) << 1.5;
    QTest::newRow("smaller than two corners") << QSize(21, 19) << 2.0;
}

void KitAssembleTest::aCoverBroughtForwardCellByCellMatchesOnePaintedAtOnce()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    PixelCover stepped(size);
    QImage canvas;
    stepped.paint(canvas, 0.05, ratio);
    for (double p = 0.05; p < 1.0; p += 0.0173) {
        stepped.paintChanges(canvas, p);
        PixelCover whole(size);
        QImage expected;
        whole.paint(expected, p, ratio);
        QVERIFY2(canvas == expected, qPrintable(QStringLiteral("at %1").arg(p)));
    }
}

void KitAssembleTest::theSpringIsDampedAsSpecified_data()
{
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::newRow("the assemble spring") << 1.9 << 0.92;
    QTest::newRow("bouncy") << 0.5 << 0.3;
    QTest::newRow("critical") << 1.0 << 1.0;
}

void KitAssembleTest::theSpringIsDampedAsSpecified()
{
    QFETCH(double, response);
    QFETCH(double, damping);
    // A unit mass on a spring of stiffness (2π / response)² with damping 4π·fraction / response,
    // released at rest one unit from its rest point.
    const double stiffness = std::pow(2 * M_PI / response, 2);
    const double friction = 4 * M_PI * damping / response;
    auto x = [&](double t) { return springProgress(t, response, damping); };
    QCOMPARE(x(0), 0.0);
    const double h = 1e-4;
    QVERIFY(std::abs(x(h) - x(0)) < 1e-3 * h * stiffness); // starts at rest
    for (double t : {0.1, 0.4, 1.0, 2.5}) {
        const double velocity = (x(t + h) - x(t - h)) / (2 * h);
        const double acceleration = (x(t + h) - 2 * x(t) + x(t - h)) / (h * h);
        const double force = -stiffness * (x(t) - 1) - friction * velocity;
        QVERIFY2(std::abs(acceleration - force) < 1e-3 * stiffness, qPrintable(QString::number(t)));
    }
    const double settle = springSettleTime(response, damping, 1e-3);
    for (double t = settle; t < settle + 5; t += 0.01)
        QVERIFY(std::abs(x(t) - 1) <= 1e-3);
    QVERIFY(std::abs(x(settle * 0.5) - 1) > 1e-3);
}

void KitAssembleTest::coverCellsArePaintedAtTheirOpacity_data()
{
    QTest::addColumn<double>("p");
    QTest::newRow("whole") << 0.0;
    QTest::newRow("a quarter") << 0.25;
    QTest::newRow("half") << 0.5;
    QTest::newRow("nearly gone") << 0.8;
}

void KitAssembleTest::coverCellsArePaintedAtTheirOpacity()
{
    QFETCH(double, p);
    const QSize size(300, 160);
    const PixelCover cover(size);
    QCOMPARE(cover.columns(), 75);
    QCOMPARE(cover.rows(), 40);
    const QImage image = paintedCover(size, p);
    int covered = 0;
    int softEdge = 0;
    // Away from the rounded corners, each cell's centre shows that cell alone.
    for (int r = 4; r < cover.rows() - 4; ++r)
        for (int c = 0; c < cover.columns(); ++c) {
            const double a = cover.cellOpacity(c, r, p);
            const QColor painted = image.pixelColor(4 * c + 2, 4 * r + 2);
            QVERIFY2(near(painted, overWhite(a), 2), qPrintable(QStringLiteral("cell %1, %2").arg(c).arg(r)));
            covered += a > 0;
            softEdge += a > 0 && a < PixelCover::MaxOpacity;
        }
    QVERIFY(covered > 0);
    if (p > 0)
        QVERIFY(softEdge > 0);
}

void KitAssembleTest::coverDissolvesFromTheTopAlongARaggedFront()
{
    const QSize size(300, 160);
    const PixelCover cover(size);
    // Negative jitter where the hash is negative: the fractional part keeps the sign.
    QVERIFY(pixelCoverJitter(1) < 0 && pixelCoverJitter(1) > -0.3);
    double highest = -1;
    for (int r = 0; r < cover.rows(); ++r)
        for (int c = 0; c < cover.columns(); ++c)
            highest = std::max(highest, cover.threshold(c, r));
    QVERIFY(highest <= 0.98);

    // At 0.4 the top row is gone while most of the bottom row still covers.
    QImage image = paintedCover(size, 0.4);
    int bottomCovered = 0;
    for (int c = 4; c < cover.columns() - 4; ++c) {
        QCOMPARE(image.pixelColor(4 * c + 2, 2), QColor(Qt::white));
        bottomCovered += image.pixelColor(4 * c + 2, 4 * (cover.rows() - 1) + 2) != QColor(Qt::white);
    }
    QVERIFY(bottomCovered > (cover.columns() - 8) / 2);
    // The front is ragged: the first covered row differs from column to column.
    image = paintedCover(size, 0.5);
    QSet<int> fronts;
    for (int c = 4; c < cover.columns() - 4; ++c) {
        int r = 0;
        while (r < cover.rows() && image.pixelColor(4 * c + 2, 4 * r + 2) == QColor(Qt::white))
            ++r;
        fronts.insert(r);
    }
    QVERIFY(fronts.size() > 5);
    // Gone before the dissolve's end.
    image = paintedCover(size, 0.985);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
}

void KitAssembleTest::coverIsClippedToTheTileCorners()
{
    const QSize size(300, 160);
    const PixelCover cover(size);
    const int last = cover.columns() - 1;
    const int bottom = cover.rows() - 1;
    QCOMPARE(cover.cellOpacity(last, bottom, 0), PixelCover::MaxOpacity);
    QCOMPARE(cover.cellOpacity(last - 3, bottom - 3, 0), PixelCover::MaxOpacity);
    const QImage image = paintedCover(size, 0);
    // Outside the corner's curve: clear, though its cell covers.
    QCOMPARE(image.pixelColor(4 * last + 2, 4 * bottom + 2), QColor(Qt::white));
    QVERIFY(near(image.pixelColor(4 * (last - 3) + 2, 4 * (bottom - 3) + 2), overWhite(PixelCover::MaxOpacity), 2));
}

void KitAssembleTest::coverCellsOverlapAtTwiceThePixelRatio()
{
    PixelCover cover(QSize(300, 160));
    QImage canvas;
    const double p = 0.3;
    cover.paint(canvas, p, 2);
    QCOMPARE(canvas.size(), QSize(600, 320));
    QCOMPARE(canvas.devicePixelRatio(), 2.0);
    int overlaps = 0;
    for (int r = 4; r < cover.rows() - 4; ++r)
        for (int c = 4; c < cover.columns() - 5; ++c) {
            const double a = cover.cellOpacity(c, r, p);
            const double b = cover.cellOpacity(c + 1, r, p);
            // A cell's own pixels, then the half-point strip where the next one overlaps it.
            QVERIFY(std::abs(qAlpha(canvas.pixel(8 * c + 4, 8 * r + 4)) - 255 * a) <= 1);
            const double both = 1 - (1 - a) * (1 - b);
            QVERIFY(std::abs(qAlpha(canvas.pixel(8 * c + 8, 8 * r + 4)) - 255 * both) <= 1);
            overlaps += a > 0 && b > 0;
        }
    QVERIFY(overlaps > 100);
}

void KitAssembleTest::smallTilesHaveNoCells_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cells");
    QTest::newRow("narrow") << QSize(3, 160) << 0;
    QTest::newRow("short") << QSize(300, 3) << 0;
    QTest::newRow("empty") << QSize(0, 0) << 0;
    QTest::newRow("two by two") << QSize(8, 9) << 4;
}

void KitAssembleTest::smallTilesHaveNoCells()
{
    QFETCH(QSize, size);
    QFETCH(int, cells);
    PixelCover cover(size);
    QCOMPARE(cover.columns() * cover.rows(), cells);
    QImage canvas;
    cover.paint(canvas, 0, 1);
    QCOMPARE(canvas.size(), size);
    int inked = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            inked += qAlpha(canvas.pixel(x, y)) > 0;
    if (cells == 0) {
        QCOMPARE(inked, 0);
        return;
    }
    // A tile smaller than its corners is rounded as far as it goes, not clipped away: the
    // covered cell at its centre shows.
    QVERIFY(cover.cellOpacity(1, 1, 0) > 0);
    QVERIFY(qAlpha(canvas.pixel(5, 5)) > 200);
    QCOMPARE(qAlpha(canvas.pixel(0, 0)), 0);
}

QTEST_MAIN(KitAssembleTest)
#include "test_kit_assemble.moc"
