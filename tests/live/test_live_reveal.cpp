// The reveal when the link comes up: the drawing's layers at chosen moments, as values and as
// painted, its caption, and the overlay's life (fading in, closing on time, played again, hiding
// itself) over a view whose controls stay usable under it.
#include "Painted.h"

#include "core/VirtualClock.h"
#include "kit/Easing.h"
#include "kit/FrameClock.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"
#include "live/RevealDrawing.h"
#include "live/RevealOverlay.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace zd;

namespace {
const QSizeF Window(1280, 800);

QImage paintedReveal(QSizeF size, double e)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(RevealOverlay::backdrop());
    QPainter painter(&image);
    drawReveal(painter, size, e);
    return image;
}

// Whether any glyph's cell (one 16-point column, a line of text high) covers `point`.
bool underAGlyph(QSizeF size, double e, QPointF point)
{
    for (const RevealGlyph& glyph : revealGlyphs(size, e))
        if (QRectF(glyph.centre - QPointF(8, 12), QSizeF(16, 24)).contains(point))
            return true;
    return false;
}

QColor blend(const QColor& over, double opacity, const QColor& under)
{
    auto channel = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()), channel(over.blue(), under.blue()));
}

// Red, and counts how often it is painted.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

// A view with a button under its reveal overlay.
struct Stage {
    VirtualClock clock;
    FrameClock frames{clock};
    QWidget view;
    QPushButton* button = new QPushButton(QStringLiteral("Back up now"), &view);
    RevealOverlay* overlay = new RevealOverlay(clock, &view);

    Stage()
    {
        view.resize(640, 400);
        button->setGeometry(20, 20, 160, 40);
        view.show();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        frames.tick();
    }
};
} // namespace

class LiveRevealTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ZuveFonts::registerFonts(); }
    void layersAtChosenMoments_data();
    void layersAtChosenMoments();
    void glyphsFallAndBrighten();
    void aNarrowCanvasHasNoRain();
    void paintedAtChosenMoments_data();
    void paintedAtChosenMoments();
    void captionComesAfterTheRingHasBegun();
    void overlayFadesInClosesAndHides();
    void aSecondPlayRestartsTheRevealButNotItsClose();
    void playingDuringTheFadeOutKeepsTheOverlay();
    void overlayCoversTheViewAndLetsClicksThrough();
    void overlayIsSeeThroughOnlyWhileFading();
};

void LiveRevealTest::layersAtChosenMoments_data()
{
    QTest::addColumn<double>("e");
    QTest::addColumn<int>("squares");
    QTest::addColumn<double>("core");
    QTest::newRow("e = 0") << 0.0 << 0 << 10.0;
    QTest::newRow("e = 1.5") << 1.5 << 44 << 10 + 6 * std::sin(8 * 1.5 / 2.2);
    QTest::newRow("e = 2.2: the ring complete") << 2.2 << 64 << 10 + 6 * std::sin(8.0);
    QTest::newRow("e = 3") << 3.0 << 64 << 10 + 6 * std::sin(8.0);
}

void LiveRevealTest::layersAtChosenMoments()
{
    QFETCH(double, e);
    QFETCH(int, squares);
    QFETCH(double, core);
    const QList<RevealSquare> ring = revealSquares(Window, e);
    QCOMPARE(ring.size(), squares);
    QVERIFY(std::abs(revealCoreRadius(e) - core) < 1e-9);
    QCOMPARE(revealGlyphs(Window, e).size(), 80);
    if (ring.isEmpty())
        return;
    // From the top, counter-clockwise on screen; every ninth square in ember.
    QVERIFY(std::abs(ring[0].rect.center().x() - 640) < 1e-9);
    QVERIFY(std::abs(ring[0].rect.center().y() - (400 - 92)) < 1e-9);
    QVERIFY(ring[1].rect.center().x() < 640);
    for (int j = 0; j < ring.size(); ++j) {
        QVERIFY(std::abs(QLineF(ring[j].rect.center(), QPointF(640, 400)).length() - 92) < 1e-9);
        QCOMPARE(ring[j].colour, j % 9 == 0 ? Zuve::ember() : rgb(1.0, 0.81, 0.54));
        QVERIFY(ring[j].rect.width() >= 1.5 && ring[j].rect.width() <= 4.5);
    }
}

void LiveRevealTest::glyphsFallAndBrighten()
{
    const QList<RevealGlyph> start = revealGlyphs(Window, 0);
    // Column 0 is the hot one at the start; the others glow at 0.18, rising to 0.58 by 2.4 s.
    QCOMPARE(start[0].colour, Zuve::ember());
    QCOMPARE(start[23].colour, Zuve::ember());
    QVERIFY(std::abs(start[1].colour.alphaF() - 0.18) < 0.01);
    QVERIFY(std::abs(revealGlyphs(Window, 3)[1].colour.alphaF() - 0.58) < 0.01);
    QCOMPARE(start[1].centre, QPointF(24, std::fmod((131 % 97) * 40, 800 + 120) - 60));
    QCOMPARE(start[1].text, QStringLiteral("1"));
    // A tenth of a second later every column has fallen 52 points (or wrapped round).
    const QList<RevealGlyph> later = revealGlyphs(Window, 0.1);
    for (int i = 0; i < start.size(); ++i) {
        const double fall = std::fmod(later[i].centre.y() - start[i].centre.y() + 920, 920);
        QVERIFY(std::abs(fall - 52) < 1e-6);
        QCOMPARE(later[i].centre.x(), start[i].centre.x());
    }
    // The glyphs shift along their columns eight times a second.
    QCOMPARE(revealGlyphs(Window, 0.125)[1].text, QStringLiteral("Ψ"));
}

void LiveRevealTest::aNarrowCanvasHasNoRain()
{
    QVERIFY(revealGlyphs(QSizeF(15.9, 400), 1).isEmpty());
    QCOMPARE(revealGlyphs(QSizeF(16, 400), 1).size(), 1);
    // The rest of the reveal is still drawn.
    const QImage image = paintedReveal(QSizeF(15, 400), 3);
    QVERIFY(painted::close(image.pixelColor(7, 200), Zuve::ember(), 20));
}

void LiveRevealTest::paintedAtChosenMoments_data()
{
    QTest::addColumn<double>("e");
    QTest::addColumn<bool>("topSquare");
    QTest::addColumn<bool>("bottomSquare");
    QTest::newRow("e = 0") << 0.0 << false << false;
    QTest::newRow("e = 1.5") << 1.5 << true << true;
    QTest::newRow("e = 3") << 3.0 << true << true;
}

void LiveRevealTest::paintedAtChosenMoments()
{
    QFETCH(double, e);
    QFETCH(bool, topSquare);
    QFETCH(bool, bottomSquare);
    const QImage image = paintedReveal(Window, e);
    const QColor backdrop = RevealOverlay::backdrop();
    const QColor light = rgb(1.0, 0.81, 0.54);
    // Along the vertical through the centre: the core, just outside it, and the ring's top and
    // bottom squares (0 in ember, 32 in the light colour). No glyph falls on these points.
    const double radius = revealCoreRadius(e);
    const QPoint centre(640, 400);
    const QPoint outside(640, 400 - int(std::ceil(radius)) - 3);
    const QPoint top(640, 308);
    const QPoint bottom(640, 492);
    for (const QPoint& point : {centre, outside, top, bottom})
        QVERIFY(!underAGlyph(Window, e, QPointF(point) + QPointF(0.5, 0.5)));
    QVERIFY(painted::close(image.pixelColor(centre), Zuve::ember(), 6));
    QVERIFY(painted::close(image.pixelColor(QPoint(640, 400 - int(radius) + 2)), Zuve::ember(), 6));
    QVERIFY(painted::close(image.pixelColor(outside), backdrop, 6));
    QVERIFY(painted::close(image.pixelColor(top), topSquare ? Zuve::ember() : backdrop, 6));
    QVERIFY(painted::close(image.pixelColor(bottom), bottomSquare ? light : backdrop, 6));

    // The rain: a dim column's strongest ink is its glow at its opacity, the hot column's ember.
    const QList<RevealGlyph> glyphs = revealGlyphs(Window, e);
    auto inkOf = [&](int column) {
        const QPointF c = glyphs[column].centre;
        const QRect cell = QRectF(c - QPointF(7, 9), QSizeF(14, 18)).toRect() & image.rect();
        QColor strongest = backdrop;
        int best = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const int d = painted::inkDistance(image.pixel(x, y), backdrop.rgba());
                if (d > best) {
                    best = d;
                    strongest = image.pixelColor(x, y);
                }
            }
        return strongest;
    };
    const int hot = int(5 * e) % 23;
    int dim = 0;
    while (dim == hot || dim % 23 == hot || glyphs[dim].centre.y() < 20 || glyphs[dim].centre.y() > 780)
        ++dim;
    int hotColumn = hot;
    while (glyphs[hotColumn].centre.y() < 20 || glyphs[hotColumn].centre.y() > 780)
        hotColumn += 23;
    const double glow = 0.18 + 0.4 * std::min(e / 2.4, 1.0);
    QVERIFY(painted::close(inkOf(dim), blend(rgb(1.0, 0.72, 0.34), glow, backdrop), 30));
    QVERIFY(painted::close(inkOf(hotColumn), Zuve::ember(), 30));
}

void LiveRevealTest::captionComesAfterTheRingHasBegun()
{
    QVERIFY(RevealOverlay::caption(0).isEmpty());
    QVERIFY(RevealOverlay::caption(1.4).isEmpty());
    QCOMPARE(RevealOverlay::caption(1.5), QStringLiteral("BLE SECURE LINK ESTABLISHED · REVEALING YOUR ROOM"));

    // Painted: a long line of ember text 60 points above the bottom, centred.
    Stage stage;
    stage.view.resize(1280, 800);
    stage.overlay->play();
    auto captionColumns = [&] {
        const QImage image = painted::pixelsOf(stage.overlay);
        int columns = 0;
        int first = image.width();
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = 800 - 60 - 14; y < 800 - 60 && !ink; ++y)
                ink = painted::close(image.pixelColor(x, y), blend(Zuve::ember(), 0.7, RevealOverlay::backdrop()), 30);
            if (ink) {
                ++columns;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return std::tuple(columns, first, last);
    };
    stage.advance(1.0);
    QVERIFY(std::get<0>(captionColumns()) < 40);
    stage.advance(0.5);
    const auto [columns, first, last] = captionColumns();
    QVERIFY(columns > 200);
    QVERIFY(std::abs((first + last) / 2 - 640) < 8);
}

void LiveRevealTest::overlayFadesInClosesAndHides()
{
    Stage stage;
    RevealOverlay& overlay = *stage.overlay;
    QVERIFY(overlay.isHidden());
    QVERIFY(!overlay.playing());
    QCOMPARE(overlay.opacity(), 0.0);

    overlay.play();
    QVERIFY(overlay.playing());
    QVERIFY(overlay.isVisible());
    QVERIFY(stage.frames.isAttached(&overlay));
    QCOMPARE(overlay.elapsed(), 0.0);
    stage.advance(0.2);
    QVERIFY(std::abs(overlay.opacity() - easeOut(0.5)) < 1e-6);
    QVERIFY(overlay.opacity() > 0.6); // eased out: fast at first
    stage.advance(0.2);
    QCOMPARE(overlay.opacity(), 1.0);
    stage.advance(4.3 - 0.4 + 0.5);
    QVERIFY(std::abs(overlay.opacity() - (1 - easeInOut(0.5))) < 1e-6);
    QVERIFY(overlay.playing());
    QCOMPARE(overlay.elapsed(), 4.8);
    stage.advance(0.5);
    QVERIFY(!overlay.playing());
    QVERIFY(overlay.isHidden());
    QVERIFY(!stage.frames.isAttached(&overlay));
    QCOMPARE(stage.clock.scheduledSteps(), 0);
}

void LiveRevealTest::aSecondPlayRestartsTheRevealButNotItsClose()
{
    Stage stage;
    RevealOverlay& overlay = *stage.overlay;
    overlay.play();
    stage.advance(3.0);
    overlay.play();
    QCOMPARE(overlay.elapsed(), 0.0);
    QCOMPARE(overlay.opacity(), 1.0);
    // The first play's close still comes at 4.3 s, with the second reveal 1.3 s in.
    stage.advance(1.3 + 0.5);
    QVERIFY(overlay.opacity() < 1.0);
    stage.advance(0.5);
    QVERIFY(overlay.isHidden());
    // The second play's close finds nothing left to close.
    stage.advance(3.0);
    QVERIFY(overlay.isHidden());
    QVERIFY(!overlay.playing());
}

void LiveRevealTest::playingDuringTheFadeOutKeepsTheOverlay()
{
    Stage stage;
    RevealOverlay& overlay = *stage.overlay;
    overlay.play();
    stage.advance(4.8);
    const double faded = overlay.opacity();
    QVERIFY(faded > 0.1 && faded < 0.9);
    overlay.play();
    QCOMPARE(overlay.opacity(), faded); // back in from where it was, not from nothing
    stage.advance(0.5);                  // past the first fade-out's end
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.opacity(), 1.0);
    stage.advance(4.3 - 0.5 + 1.0);
    QVERIFY(overlay.isHidden());
}

void LiveRevealTest::overlayCoversTheViewAndLetsClicksThrough()
{
    Stage stage;
    stage.overlay->play();
    QCOMPARE(stage.overlay->geometry(), stage.view.rect());
    stage.view.resize(900, 700);
    QCOMPARE(stage.overlay->geometry(), QRect(0, 0, 900, 700));
    // Above everything in the view, yet the button under it is what a click reaches.
    QCOMPARE(stage.view.children().last(), stage.overlay);
    QCOMPARE(stage.view.childAt(QPoint(40, 40)), stage.button);
}

void LiveRevealTest::overlayIsSeeThroughOnlyWhileFading()
{
    Stage stage;
    auto* under = new PaintCounter(&stage.view);
    under->setGeometry(stage.view.rect());
    under->show();
    stage.overlay->raise();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.view));
    // Frames in which the view under the overlay wants repainting too, as a dashboard does.
    auto paintsOverFrames = [&] {
        const int before = under->paints;
        for (int frame = 0; frame < 5; ++frame) {
            under->update();
            stage.overlay->update();
            QApplication::processEvents();
        }
        return under->paints - before;
    };
    stage.overlay->play();
    // A corner no glyph, square or caption reaches: the backdrop over the red view.
    const QPoint corner(1, 399);
    stage.advance(0.2);
    const double alpha = stage.overlay->opacity();
    QVERIFY(painted::close(stage.view.grab().toImage().pixelColor(corner), blend(RevealOverlay::backdrop(), alpha, Qt::red), 8));
    QVERIFY(paintsOverFrames() > 0);
    stage.advance(1.0);
    QVERIFY(painted::close(stage.view.grab().toImage().pixelColor(corner), RevealOverlay::backdrop(), 4));
    // Opaque: what lies under it is not painted at all.
    paintsOverFrames();
    QCOMPARE(paintsOverFrames(), 0);
    stage.advance(3.5);
    QVERIFY(paintsOverFrames() > 0);
}

QTEST_MAIN(LiveRevealTest)
#include "test_live_reveal.moc"
