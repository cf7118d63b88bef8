// A solid pane paints exactly what would show through its see-through owner, and is solid only
// while nothing but the window's background lies under it; a repaint of a solid pane leaves the
// layers under it alone.
#include "kit/BackgroundBeneath.h"
#include "kit/FrameClock.h"
#include "kit/Shadow.h"
#include "kit/SolidPane.h"
#include "kit/ZuveBackground.h"
#include "core/VirtualClock.h"
#include "Painted.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

using namespace zd;

namespace {
// A see-through tile: a translucent face with a stroke across it, drawn for any region.
class Owner : public QWidget {
public:
    explicit Owner(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

    void draw(QPainter& painter, const QRegion& region)
    {
        painter.save();
        painter.setClipRegion(region, Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(40, 120, 200, 90));
        painter.setPen(QPen(QColor(255, 220, 120, 200), 3));
        painter.drawLine(QPointF(5, height() - 5), QPointF(width() - 5, 8));
        painter.restore();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        draw(painter, event->region());
    }
};

// Counts the paint events a widget gets, and where they asked it to paint.
class PaintCount : public QObject {
public:
    int count = 0;
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// A window as the program's: the animated background, a see-through layer over it, a tile in
// the layer with a pane over its middle.
struct Scene {
    VirtualClock clock;
    FrameClock frames{clock};
    QWidget window;
    ZuveBackground* background;
    QWidget* layer;
    Owner* owner;
    SolidPane* pane;

    Scene()
    {
        window.resize(400, 300);
        background = new ZuveBackground(0.5, &window);
        background->resize(window.size());
        layer = new QWidget(&window);
        layer->resize(window.size());
        owner = new Owner(layer);
        owner->setGeometry(100, 80, 200, 140);
        pane = new SolidPane(owner, [this](QPainter& painter, const QRegion& region) { owner->draw(painter, region); });
        pane->setGeometry(20, 20, 160, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clock.advance(3.0);
        frames.tick();
    }

    QImage picture() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};
} // namespace

class SolidPaneTest : public QObject {
    Q_OBJECT

private slots:
    void paintsWhatWouldShowThrough()
    {
        Scene scene;
        scene.pane->followSurroundings();
        QVERIFY(scene.pane->isSolid());
        const QImage solid = scene.picture();
        // A widget under the tile that paints nothing: the pane turns see-through and the owner
        // draws there itself, on the same picture.
        auto* under = new QWidget(scene.layer);
        under->setGeometry(scene.owner->geometry());
        under->stackUnder(scene.owner);
        under->show();
        scene.pane->followSurroundings();
        QVERIFY(!scene.pane->isSolid());
        // Where the pane draws, the owner's antialiased strokes are rasterised under another clip and
        // may differ by a few steps of 8-bit colour.
        QVERIFY(painted::largestDifference(scene.picture(), solid) <= 8);
    }

    void solidOnlyOverTheBackground_data()
    {
        QTest::addColumn<QString>("around");
        QTest::addColumn<bool>("solid");
        QTest::newRow("nothing else") << "" << true;
        QTest::newRow("a tile thrown under it") << "neighbour under" << false;
        QTest::newRow("a tile under the owner's corner, clear of the pane") << "neighbour beside" << true;
        QTest::newRow("a tile over it") << "neighbour over" << true;
        QTest::newRow("its own glow under it") << "own shadow" << true;
        QTest::newRow("the owner fading in") << "owner effect" << false;
        QTest::newRow("a screen fading in") << "layer effect" << false;
        QTest::newRow("the owner hidden") << "owner hidden" << false;
    }
    void solidOnlyOverTheBackground()
    {
        QFETCH(QString, around);
        QFETCH(bool, solid);
        Scene scene;
        auto neighbour = [&](const QRect& geometry) {
            auto* widget = new QWidget(scene.layer);
            widget->setGeometry(geometry);
            widget->show();
            return widget;
        };
        if (around == "neighbour under")
            neighbour(QRect(250, 150, 100, 100))->stackUnder(scene.owner);
        if (around == "neighbour beside")
            neighbour(QRect(290, 210, 60, 60))->stackUnder(scene.owner);
        if (around == "neighbour over")
            neighbour(QRect(250, 150, 100, 100))->raise();
        if (around == "own shadow")
            new ShadowBehind(scene.owner, ShadowStyle{QColor(255, 120, 40), 12, {}, 14, true});
        if (around == "owner effect")
            scene.owner->setGraphicsEffect(new QGraphicsOpacityEffect);
        if (around == "layer effect")
            scene.layer->setGraphicsEffect(new QGraphicsOpacityEffect);
        if (around == "owner hidden")
            scene.owner->hide();
        scene.pane->followSurroundings();
        QCOMPARE(scene.pane->isSolid(), solid);
    }

    void solidWidgetRepaintsWhereTheBackgroundMoves()
    {
        // The background leaves out of its own repaint what an opaque widget covers: a widget
        // that paints the background beneath itself must repaint wherever the scene moved under it.
        Scene scene;
        auto* sheet = new QWidget(scene.layer);
        sheet->setGeometry(0, 0, 90, 300); // beside the tile, over the background alone
        sheet->lower();
        sheet->show();
        auto* beneath = new BackgroundBeneath(*sheet);
        beneath->followSurroundings();
        QVERIFY(beneath->isSolid());
        QCoreApplication::processEvents();
        QRegion moved;
        connect(scene.background, &ZuveBackground::changed, sheet, [&](const QRegion& region) { moved += region; });
        PaintCount painted;
        sheet->installEventFilter(&painted);
        for (int frame = 0; frame < 90; ++frame) {
            scene.clock.advance(1.0 / 30);
            scene.frames.tick();
            QCoreApplication::processEvents();
        }
        const QRegion under = moved & sheet->geometry();
        QVERIFY(!under.isEmpty()); // the scene did move there
        QVERIFY((under - painted.region.translated(sheet->pos())).isEmpty());
    }

    // The background leaves to a solid widget the part of its picture the widget covers, and
    // takes it back when the widget turns see-through or hides; the window shows the picture
    // there all the same, as the background grabbed alone does.
    void theBackgroundLeavesASolidWidgetItsShare()
    {
        Scene scene;
        auto* sheet = new QWidget(scene.layer);
        sheet->setGeometry(0, 0, 90, 300);
        sheet->lower();
        sheet->show();
        auto* beneath = new BackgroundBeneath(*sheet);
        beneath->followSurroundings();
        QVERIFY(beneath->isSolid());
        const auto sheetCovered = [&] { return scene.background->covered() & sheet->geometry(); };
        QCOMPARE(sheetCovered(), QRegion(sheet->geometry()));
        // Something see-through over the sheet changes from frame to frame: Qt repaints every
        // layer there, the background included.
        auto* glass = new Owner(scene.layer);
        glass->setGeometry(10, 100, 200, 60);
        glass->show();
        for (int frame = 0; frame < 30; ++frame) {
            scene.clock.advance(1.0 / 30);
            scene.frames.tick();
            glass->update();
            QCoreApplication::processEvents();
        }
        const QImage alone = scene.background->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(alone.size(), scene.window.size());
        const QRect clearOfTheGlass(0, 0, 90, 100);
        QCOMPARE(scene.picture().copy(clearOfTheGlass), alone.copy(clearOfTheGlass));

        sheet->setGraphicsEffect(new QGraphicsOpacityEffect);
        beneath->followSurroundings();
        QVERIFY(!beneath->isSolid());
        QVERIFY(sheetCovered().isEmpty());
        sheet->setGraphicsEffect(nullptr);
        beneath->followSurroundings();
        QVERIFY(beneath->isSolid());
        QCOMPARE(sheetCovered(), QRegion(sheet->geometry()));
        sheet->hide();
        QVERIFY(sheetCovered().isEmpty());
    }

    void solidRepaintLeavesTheLayersUnder()
    {
        Scene scene;
        scene.pane->followSurroundings();
        QVERIFY(scene.pane->isSolid());
        // What the first frames left to repaint is repainted first.
        QCoreApplication::processEvents();
        PaintCount background;
        PaintCount owner;
        PaintCount pane;
        scene.background->installEventFilter(&background);
        scene.owner->installEventFilter(&owner);
        scene.pane->installEventFilter(&pane);
        scene.pane->repaint();
        QCOMPARE(pane.count, 1);
        QCOMPARE(background.count, 0);
        QCOMPARE(owner.count, 0);

        // See-through, it is repainted with everything under it.
        scene.owner->setGraphicsEffect(new QGraphicsOpacityEffect);
        scene.pane->followSurroundings();
        scene.pane->repaint();
        QVERIFY(background.count > 0);
        QVERIFY(owner.count > 0);
    }
};

QTEST_MAIN(SolidPaneTest)
#include "test_solid_pane.moc"
