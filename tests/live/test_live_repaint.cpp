// What a settled Live section repaints from one display frame to the next, counted from the paint
// events its widgets get on the virtual clock: no pixel cover is left over a tile once it has
// dissolved, a glow is repainted only when a tile moved, an action tile repaints where its chart
// moves and not its texts, and the slow charts are brought forward on every other display frame.
#include "LinkFixture.h"

#include "kit/AssembleEffect.h"
#include "kit/FrameClock.h"
#include "kit/PixelMask.h"
#include "live/ActionTile.h"
#include "live/LiveTile.h"
#include "live/LiveView.h"
#include "live/MindTile.h"
#include "live/TileGlow.h"

#include <algorithm>
#include <QApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace zd;

namespace {
constexpr double Frame = 1.0 / FrameClock::DisplayRate;

// The paint events and moves each widget got during one frame.
class FrameRecord : public QObject {
public:
    QHash<const QObject*, QRegion> painted;
    QSet<const QObject*> moved;
    // Times the window was painted and flushed: a pass for each repaint request it took.
    int passes = 0;

    void clear()
    {
        painted.clear();
        moved.clear();
        passes = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted[watched] += static_cast<QPaintEvent*>(event)->region();
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            moved.insert(watched);
        else if (event->type() == QEvent::UpdateRequest && watched->isWidgetType())
            ++passes;
        return false;
    }
};

// A Live section past its assembly, every tile home and solid, at 1000 × 760.
struct SettledLive {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    qint64 displayFrame = 0;
    std::unique_ptr<LiveView> view;
    FrameRecord record;

    SettledLive()
    {
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        frames->setManual(true); // every frame is the test's, on the virtual clock
        view = std::make_unique<LiveView>(*link.bt, link.clock);
        view->resize(1000, 760);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The last tile springs home about 15 s after the section opened.
        for (double t = 0; t < 20; t += 0.25) {
            link.clock.advance(0.25);
            frames->tick();
            QApplication::processEvents();
        }
        qApp->installEventFilter(&record);
    }
    ~SettledLive() { qApp->removeEventFilter(&record); }

    // One display frame, drawn.
    // One tick of the frame clock: as many display frames as it stands for (two while everything
    // on screen runs at 30 a second).
    void frame()
    {
        record.clear();
        displayFrame += frames->step();
        link.clock.advance(Frame * frames->step());
        frames->tick();
        // The posted repaint asks the window for an update on a zero timer: two turns deliver it.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // What the other tiles and glows on the dashboard repainted this frame, in `widget`'s
    // coordinates: a widget is repainted where a see-through one over or under it changed.
    QRegion paintedAround(const QWidget* widget, const QWidget* alsoLeftOut = nullptr) const
    {
        QRegion around;
        for (auto it = record.painted.cbegin(); it != record.painted.cend(); ++it) {
            const auto* other = qobject_cast<const QWidget*>(it.key());
            if (!other || other == widget || other == alsoLeftOut || other->parentWidget() != widget->parentWidget()
                || !(qobject_cast<const LiveTile*>(other) || qobject_cast<const TileGlow*>(other)))
                continue;
            around += it.value().translated(other->pos() - widget->pos());
        }
        return around;
    }

    // Nothing on the dashboard moved, grew or changed its outline this frame: its canvas was
    // repainted only under tiles and glows that changed (the mind tile grows with its energy, and
    // its glow with it, which repaints what lies around them).
    bool still() const
    {
        const QWidget* board = view->mindTile()->parentWidget();
        QRegion changed;
        for (auto it = record.painted.cbegin(); it != record.painted.cend(); ++it) {
            const auto* widget = qobject_cast<const QWidget*>(it.key());
            if (widget && widget->parentWidget() == board)
                changed += it.value().translated(widget->pos());
        }
        return record.moved.isEmpty() && (record.painted.value(board) - changed).isEmpty();
    }

    // The glows of the six action tiles.
    QList<const TileGlow*> actionGlows() const
    {
        QList<const TileGlow*> found;
        for (const TileGlow* glow : view->findChildren<TileGlow*>())
            if (qobject_cast<const ActionTile*>(glow->target()))
                found.append(glow);
        return found;
    }
};
} // namespace

class LiveRepaintTest : public QObject {
    Q_OBJECT

private slots:
    void aDissolvedCoverIsOffTheScreen();
    void aGlowRepaintsOnlyWhenATileMoved();
    void aFrameIsPaintedInOnePass();
    void anActionTileRepaintsWhereItsChartMoves_data();
    void anActionTileRepaintsWhereItsChartMoves();
};

void LiveRepaintTest::aDissolvedCoverIsOffTheScreen()
{
    SettledLive live;
    QVERIFY(!live.view->assembly().isEmpty());
    for (const AssembleEffect* effect : live.view->assembly()) {
        QVERIFY(effect->mask().progress().has_value());
        QVERIFY(!effect->mask().isVisible());
    }
    int painted = 0;
    for (int i = 0; i < 30; ++i) {
        live.frame();
        for (const AssembleEffect* effect : live.view->assembly())
            QVERIFY(!live.record.painted.contains(&effect->mask()));
        painted += int(live.record.painted.size());
    }
    QVERIFY(painted > 0); // the tiles' charts did repaint meanwhile

    // A replay puts the cover back over the first tile as it fades in.
    live.view->setAssembleToken(live.view->assembleToken() + 1);
    live.frame();
    QVERIFY(live.view->assembly().first()->mask().isVisible());
}

void LiveRepaintTest::aGlowRepaintsOnlyWhenATileMoved()
{
    SettledLive live;
    const QList<const TileGlow*> glows = live.actionGlows();
    QCOMPARE(glows.size(), 6);
    int stillFrames = 0;
    int tilesPainted = 0;
    int glowsPainted = 0;
    // 20 s: every tile's float moves it a few times.
    for (int i = 0; i < 20 * FrameClock::DisplayRate; ++i) {
        live.frame();
        const bool still = live.still();
        stillFrames += still;
        for (const TileGlow* glow : glows) {
            tilesPainted += live.record.painted.contains(glow->target());
            if (!live.record.painted.contains(glow))
                continue;
            ++glowsPainted;
            if (!still)
                continue;
            // Its own tile's chart changing is no reason; another tile changing over it is.
            const QRegion own = live.record.painted.value(glow) - live.paintedAround(glow, glow->target());
            QVERIFY2(own.isEmpty(), qPrintable(QStringLiteral("frame %1: the glow of %2 repainted, though nothing moved")
                                                   .arg(i)
                                                   .arg(glow->target()->accessibleName())));
        }
    }
    QVERIFY(stillFrames > 10 * FrameClock::DisplayRate);
    QVERIFY(tilesPainted > 20 * FrameClock::DisplayRate); // the charts moved all along
    QVERIFY(glowsPainted > 0); // the tiles did float, and their glows with them
}

void LiveRepaintTest::aFrameIsPaintedInOnePass()
{
    SettledLive live;
    int mindFrames = 0;
    // 20 s: the mind tile's energy eases after each of the feed's values, its glow with it.
    for (int i = 0; i < 20 * FrameClock::DisplayRate; ++i) {
        live.frame();
        mindFrames += live.record.painted.contains(live.view->mindTile());
        // A repaint asked for while the frame was painted goes out as a pass of its own.
        QVERIFY2(live.record.passes <= 1, qPrintable(QStringLiteral("frame %1: %2 passes").arg(i).arg(live.record.passes)));
    }
    QVERIFY(mindFrames > 0);
}

void LiveRepaintTest::anActionTileRepaintsWhereItsChartMoves_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("framesPerPicture"); // display frames from one picture of the chart to the next
    QTest::addColumn<double>("largestShare");  // of the tile's area a frame may repaint
    QTest::newRow("SIGNALS: a spark line") << QStringLiteral("SIGNALS") << 2 << 0.75;
    QTest::newRow("MODEL WATCH: a spark line") << QStringLiteral("MODEL WATCH") << 2 << 0.75;
    QTest::newRow("PUCK FLEET: one pulsing dot") << QStringLiteral("PUCK FLEET") << 2 << 0.02;
    QTest::newRow("APPROVALS: a ring") << QStringLiteral("APPROVALS") << 2 << 0.2;
    QTest::newRow("ON-DEVICE: bars") << QStringLiteral("ON-DEVICE") << 2 << 0.75;
    QTest::newRow("THERMAL: a ring") << QStringLiteral("THERMAL") << 2 << 0.2;
}

void LiveRepaintTest::anActionTileRepaintsWhereItsChartMoves()
{
    QFETCH(QString, title);
    QFETCH(int, framesPerPicture);
    QFETCH(double, largestShare);
    SettledLive live;
    ActionTile* tile = live.view->actionTile(title);
    QVERIFY(tile);
    const double tileArea = double(tile->width()) * tile->height();
    // The title, headline and sub-line stand still above the chart.
    const QRect texts(0, 0, tile->width(), int(tile->chartRect().top()) - 14);
    int still = 0;
    QList<int> stillByPhase(framesPerPicture, 0); // still frames counted by their place in the chart's cycle
    int paintedStill = 0;
    for (int i = 0; i < 240; ++i) {
        live.frame();
        if (!live.still())
            continue; // a tile at a new place shows whole, and what it uncovers around it
        ++still;
        ++stillByPhase[int(live.displayFrame % framesPerPicture)];
        if (!live.record.painted.contains(tile))
            continue;
        // What the tile repainted for its own sake, not where a neighbour changed over it.
        const QRegion region = live.record.painted.value(tile) - live.paintedAround(tile);
        if (region.isEmpty())
            continue;
        ++paintedStill;
        qint64 area = 0;
        for (const QRect& r : region)
            area += qint64(r.width()) * r.height();
        QVERIFY2(area <= largestShare * tileArea,
                 qPrintable(QStringLiteral("frame %1: %2 of %3 pixels").arg(i).arg(area).arg(tileArea)));
        QVERIFY2(!region.intersects(texts), qPrintable(QStringLiteral("frame %1: the texts repainted").arg(i)));
    }
    QVERIFY(still > 200);
    // Every picture of the chart is shown, and no more often than it needs: on the still frames of
    // one place in its cycle, whichever that is.
    const bool onePhase = std::any_of(stillByPhase.cbegin(), stillByPhase.cend(),
                                      [&](int frames) { return std::abs(paintedStill - frames) <= 2; });
    QVERIFY2(onePhase, qPrintable(QStringLiteral("%1 of %2 frames painted").arg(paintedStill).arg(still)));
}

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // Widgets' repaints are delivered at the next turn of the event loop, not after a real-time
    // pause, so that each frame's paint events come with that frame.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    LiveRepaintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_live_repaint.moc"
