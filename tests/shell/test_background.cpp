// The animated background: the sweep, the comet's schedule, the map band and the land mask's
// layout, which cells the beam lights, and the fast renderer against the cell-by-cell reference.
#include "kit/BackgroundRenderer.h"
#include "kit/BackgroundScene.h"
#include "kit/ConvexFill.h"
#include "kit/WorldMap.h"
#include "kit/ZuveBackground.h"
#include "core/VirtualClock.h"
#include "Painted.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace zd;
using namespace zd::background;

constexpr double Pi = std::numbers::pi;

class BackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void sweepTurnsOnceIn58_8Seconds_data();
    void sweepTurnsOnceIn58_8Seconds();
    void cometFliesEvery18Seconds_data();
    void cometFliesEvery18Seconds();
    void mapBandSitsInTheWindow_data();
    void mapBandSitsInTheWindow();
    void landMaskHasItsLayout();
    void beamLightsTheCellsItHasJustPassed();
    void vignetteIsClearInItsSquare_data();
    void vignetteIsClearInItsSquare();
    void fastDrawingMatchesTheReference_data();
    void fastDrawingMatchesTheReference();
    void convexFillMatchesQtsPolygon_data();
    void convexFillMatchesQtsPolygon();
    void coverageBlendMatchesQtsSolidFill();
    void inlineRoundingAndOverlapMatchTheLibrarys();
    void changedRegionHoldsEveryChangedPixel_data();
    void changedRegionHoldsEveryChangedPixel();
    void frameBroughtForwardMatchesAFreshOne_data();
    void frameBroughtForwardMatchesAFreshOne();
    void sameTimeChangesNothing();
    void widgetPaintsTheRenderersPicture();
};

void BackgroundTest::sweepTurnsOnceIn58_8Seconds_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("angle");
    QTest::newRow("start") << 0.0 << 0.0;
    QTest::newRow("quarter") << 14.7 << Pi / 2;
    QTest::newRow("half") << 29.4 << Pi;
    QTest::newRow("full turn") << 58.8 << 0.0;
    QTest::newRow("second turn") << 58.8 + 44.1 << 1.5 * Pi;
}

void BackgroundTest::sweepTurnsOnceIn58_8Seconds()
{
    QFETCH(double, t);
    QFETCH(double, angle);
    const double sweep = sweepAngle(t);
    const double d = std::remainder(sweep - angle, 2 * Pi);
    QVERIFY2(std::abs(d) < 1e-9, qPrintable(QString::number(sweep)));
    QVERIFY(sweep >= 0 && sweep < 2 * Pi);
}

void BackgroundTest::cometFliesEvery18Seconds_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("seed");
    QTest::newRow("first flight begins") << 0.0 << true << 0;
    QTest::newRow("first flight ends") << 2.59 << true << 0;
    QTest::newRow("gone at 2.6") << 2.6 << false << 0;
    QTest::newRow("dark sky") << 10.0 << false << 0;
    QTest::newRow("second flight") << 18.0 << true << 1;
    QTest::newRow("second flight late") << 20.5 << true << 1;
    QTest::newRow("gone at 20.6") << 20.61 << false << 1;
    QTest::newRow("tenth flight") << 163.0 << true << 9;
}

void BackgroundTest::cometFliesEvery18Seconds()
{
    QFETCH(double, t);
    QFETCH(bool, visible);
    QFETCH(int, seed);
    const Comet comet = cometAt(t);
    QCOMPARE(comet.visible, visible);
    QCOMPARE(comet.seed, seed);
    if (visible)
        QVERIFY(comet.u >= 0 && comet.u < 1);
}

void BackgroundTest::mapBandSitsInTheWindow_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::newRow("smallest window") << QSizeF(980, 640) << 32.0 << 608.0;
    QTest::newRow("1280 × 800") << QSizeF(1280, 800) << 40.0 << 760.0;
}

void BackgroundTest::mapBandSitsInTheWindow()
{
    QFETCH(QSizeF, size);
    QFETCH(double, top);
    QFETCH(double, bottom);
    const MapBand band = mapBand(size);
    QCOMPARE(band.top, top);
    QCOMPARE(band.top + band.height, bottom);
    QCOMPARE(band.colW * WorldMap::Columns, size.width());
    QCOMPARE(band.centre, QPointF(size.width() / 2, (top + bottom) / 2));
    // The first and last cells sit half a cell inside the band.
    QCOMPARE(cellCentre(band, 0, 0), QPointF(band.colW / 2, top + band.rowH / 2));
    QVERIFY(std::abs(cellCentre(band, WorldMap::Rows - 1, 0).y() - (bottom - band.rowH / 2)) < 1e-9);
}

void BackgroundTest::landMaskHasItsLayout()
{
    const WorldMap& map = WorldMap::grid();
    auto landIn = [&](int row) {
        int n = 0;
        for (int c = 0; c < WorldMap::Columns; ++c)
            n += map.isLand(row, c);
        return n;
    };
    for (int r = 0; r <= 5; ++r)
        QCOMPARE(landIn(r), 0);
    QVERIFY(landIn(6) > 0);
    QVERIFY(landIn(108) > 0);
    for (int r = 109; r <= 121; ++r)
        QCOMPARE(landIn(r), 0);
    for (int r = 122; r <= 130; ++r)
        QCOMPARE(landIn(r), WorldMap::Columns);
    for (int r = 131; r < WorldMap::Rows; ++r)
        QCOMPARE(landIn(r), 0);
    int total = 0;
    for (int r = 0; r < WorldMap::Rows; ++r)
        total += landIn(r);
    QCOMPARE(qsizetype(total), map.landCells().size());
    // A world map, not noise: roughly a third of the continents' band is land.
    const double continents = total - 9 * WorldMap::Columns;
    QVERIFY(continents > 0.2 * 103 * 300 && continents < 0.4 * 103 * 300);
}

void BackgroundTest::beamLightsTheCellsItHasJustPassed()
{
    // At t = 0 the beam points east: cells just above the centre line on the east side (angle
    // slightly negative) are lit brightest; those just below it are dark.
    const MapBand band = mapBand(QSizeF(1280, 800));
    const double sweep = sweepAngle(0);
    const int centreRow = WorldMap::Rows / 2;
    const QPointF above = cellCentre(band, centreRow - 1, 290);
    const QPointF below = cellCentre(band, centreRow + 1, 290);
    QVERIFY(beamAngle(band, above) < 0 && beamAngle(band, above) > -0.05);
    QVERIFY(beamAngle(band, below) > 0);
    const double lit = cellGlow(behindBeam(sweep, beamAngle(band, above)));
    QVERIFY2(lit > 0.8, qPrintable(QString::number(lit)));
    QCOMPARE(cellGlow(behindBeam(sweep, beamAngle(band, below))), 0.0);
    QCOMPARE(cellGlow(0.26), 0.0);
    QCOMPARE(cellGlow(0.13), 0.5);
    // The glow turns the cell toward amber, brighter and larger.
    const QColor dark = cellColour(290, 0);
    const QColor bright = cellColour(290, 1);
    QVERIFY(bright.valueF() > dark.valueF() && bright.alphaF() > dark.alphaF());
    QVERIFY(std::abs(bright.hsvHueF() - (0.085 + (0.54 - 0.085) * 0.1)) < 0.01);
    QCOMPARE(cellDiameter(1), 2.6);
}

void BackgroundTest::vignetteIsClearInItsSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 × 800") << QSize(1280, 800);
    QTest::newRow("tall 600 × 1000") << QSize(600, 1000);
    QTest::newRow("odd 981 × 641") << QSize(981, 641);
}

void BackgroundTest::vignetteIsClearInItsSquare()
{
    // The renderer leaves the vignette out there; it must add nothing there.
    QFETCH(QSize, size);
    QImage vignette(size, QImage::Format_ARGB32_Premultiplied);
    vignette.fill(Qt::transparent);
    {
        QPainter p(&vignette);
        drawVignette(p, size);
    }
    const QRect clear = vignetteClearSquare(size);
    // Nearly the square inscribed in the clear circle (0.55 of the shorter side in radius).
    QVERIFY(clear.width() >= 0.55 * std::min(size.width(), size.height()) * std::sqrt(2.0) - 6);
    for (int y = clear.top(); y <= clear.bottom(); ++y)
        for (int x = clear.left(); x <= clear.right(); ++x)
            QVERIFY2(qAlpha(vignette.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    // Just outside the circle it darkens.
    QVERIFY(qAlpha(vignette.pixel(0, 0)) > 0);
}

void BackgroundTest::convexFillMatchesQtsPolygon_data()
{
    QTest::addColumn<QPolygonF>("polygon");
    // Shapes whose sides cross many columns within one row, and rows with a corner inside them.
    QTest::newRow("the beam's thin line, nearly flat") << QPolygonF{{2.3, 40.2}, {190.7, 31.9}, {190.9, 33.6}, {2.5, 41.9}};
    QTest::newRow("a wide wedge") << QPolygonF{{100.5, 60.25}, {3.2, 2.7}, {196.1, 9.4}};
    QTest::newRow("a steep sliver") << QPolygonF{{50.1, 1.3}, {51.7, 1.3}, {58.2, 78.9}, {56.6, 78.9}};
    QTest::newRow("corners inside rows") << QPolygonF{{20.4, 30.6}, {80.2, 10.3}, {150.8, 35.5}, {90.9, 70.7}};
    QTest::newRow("on whole pixels") << QPolygonF{{10, 10}, {60, 10}, {60, 50}, {10, 50}};
}

// The beam's fill against Qt's antialiased polygon of the same colour: within a step or two of
// 8-bit colour everywhere, the closed form for straight sides and the cut for corners alike.
void BackgroundTest::convexFillMatchesQtsPolygon()
{
    QFETCH(QPolygonF, polygon);
    const QColor colour(255, 170, 60, 90);
    QImage ours(200, 80, QImage::Format_RGB32);
    ours.fill(QColor(12, 18, 30));
    QImage qts = ours.copy();
    fillConvex(ours, polygon, colour, ours.rect());
    {
        QPainter painter(&qts);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(polygon);
    }
    QVERIFY(painted::largestDifference(ours, qts) <= 2);
    // And it drew at all.
    QVERIFY(painted::largestDifference(ours, QImage(ours.size(), ours.format())) > 0);

    // Filled a rectangle at a time, as the background fills its region, the same pixels exactly:
    // rectangles wholly inside, wholly outside and across the edges alike.
    QImage pieces(ours.size(), ours.format());
    pieces.fill(QColor(12, 18, 30));
    for (int y = 0; y < pieces.height(); y += 7)
        for (int x = 0; x < pieces.width(); x += 9)
            fillConvex(pieces, polygon, colour, QRect(x, y, 9, 7));
    QCOMPARE(pieces, ours);
}

// A run of whole coverage blends exactly as QPainter's solid source-over does, at every length
// and alignment, four pixels at a time or one.
void BackgroundTest::coverageBlendMatchesQtsSolidFill()
{
    QImage under(1024, 1, QImage::Format_ARGB32_Premultiplied);
    quint32 seed = 12345;
    for (int x = 0; x < under.width(); ++x) {
        seed = seed * 1664525 + 1013904223;
        under.setPixel(x, 0, qPremultiply(seed | 0x20000000)); // any colour, any alpha from 32 up
    }
    for (const QColor& colour : {QColor(255, 170, 60, 90), QColor(40, 200, 255, 7), QColor(250, 250, 250, 254)}) {
        for (int from = 0; from < 4; ++from)
            for (const int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 1020}) {
                QImage ours = under.copy();
                blendCoverage(reinterpret_cast<QRgb*>(ours.scanLine(0)) + from, length, paintedColour(colour), 255);
                QImage qts = under.copy();
                QPainter(&qts).fillRect(QRect(from, 0, length, 1), colour);
                QVERIFY2(ours == qts, qPrintable(QStringLiteral("%1 from %2, %3 long").arg(colour.name(QColor::HexArgb)).arg(from).arg(length)));
            }
    }
}

// The dots' inline rounding and rectangle overlap give what std::lround() and QRect's & give, at
// the halves, just below them, at whole numbers and for rectangles apart, touching, inside, empty
// (where they do not meet, both are empty, if not always the same empty rectangle: Qt keeps the
// height of a rectangle without width).
void BackgroundTest::inlineRoundingAndOverlapMatchTheLibrarys()
{
    for (const double value : {0.0, 0.25, 0.49999999999999994, 0.5, 0.5000000000000001, 0.75, 1.0, 1.5, 2.5,
                               15.999999999999998, 16.0, 63.5, 64.49999999999999, 255.5, 1e9 + 0.5})
        QCOMPARE(roundedHalfUp(value), int(std::lround(value)));
    const QRect rects[] = {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(10, 0, 4, 4), QRect(9, 9, 1, 1),
                           QRect(2, 3, 4, 2), QRect(-6, -6, 6, 6), QRect(-6, -6, 7, 7), QRect(), QRect(3, 3, 0, 5)};
    for (const QRect& a : rects)
        for (const QRect& b : rects)
            QVERIFY2(overlap(a, b) == (a & b) || (overlap(a, b).isEmpty() && (a & b).isEmpty()), qPrintable(QStringLiteral("(%1,%2 %3×%4) and (%5,%6 %7×%8)")
                                                              .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                                                              .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
}

void BackgroundTest::fastDrawingMatchesTheReference_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("t");
    QTest::newRow("980 × 640 at 0") << QSize(980, 640) << 0.0;
    QTest::newRow("1280 × 800 with the comet") << QSize(1280, 800) << 19.3;
    QTest::newRow("1280 × 800 beam west") << QSize(1280, 800) << 31.0;
}

void BackgroundTest::fastDrawingMatchesTheReference()
{
    QFETCH(QSize, size);
    QFETCH(double, t);
    QImage reference(size, QImage::Format_ARGB32_Premultiplied);
    QImage fast(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&reference);
        drawScene(p, size, t, 0.5);
    }
    {
        QPainter p(&fast);
        BackgroundRenderer().draw(p, size, t, 0.5);
    }
    // Same picture to the eye: tiny per-pixel differences (the order in which stars and unlit
    // dots overlap) and nothing systematic.
    double sum = 0;
    int large = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fast.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            sum += d;
            large += d > 24;
        }
    }
    const double mean = sum / (size.width() * size.height());
    QVERIFY2(mean < 0.2, qPrintable(QString::number(mean)));
    QVERIFY2(large < 40, qPrintable(QString::number(large)));
}

namespace {
QImage freshFrame(QSize size, double t, qreal ratio = 1)
{
    BackgroundRenderer renderer;
    renderer.advance(size, ratio, t);
    return renderer.frame();
}

// The pixels where two pictures differ.
QRegion differences(const QImage& a, const QImage& b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (p[x] != q[x])
                region += QRect(x, y, 1, 1);
    }
    return region;
}

// How far, in steps of 8-bit colour, a dot fading in the beam's trail may be behind (two frames
// of its fade at most, on the edge pixel of a dot two pixels wide).
constexpr int TrailLag = 16;
// How far a city marker may be behind (a frame of its pulse, on the edge pixels of its circle)
// and a star (a step of alpha, over the background's dark).
constexpr int MarkerLag = 24;
constexpr int StarLag = 3;
} // namespace

void BackgroundTest::changedRegionHoldsEveryChangedPixel_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("one frame, beam east") << 0.5 << 0.5 + 1 / 30.0;
    QTest::newRow("one frame, beam south") << 14.7 << 14.7 + 1 / 30.0;
    QTest::newRow("one frame, comet flying") << 19.3 << 19.3 + 1 / 30.0;
    QTest::newRow("comet lands") << 20.55 << 20.65;
    QTest::newRow("a jump across the map") << 3.0 << 40.0;
    QTest::newRow("beam crossing west") << 29.3 << 29.5;
}

void BackgroundTest::changedRegionHoldsEveryChangedPixel()
{
    QFETCH(double, from);
    QFETCH(double, to);
    const QSize size(1280, 800);
    BackgroundRenderer renderer;
    renderer.advance(size, 1, from);
    const QImage before = renderer.frame();
    const QRegion changed = renderer.advance(size, 1, to);
    // What the widget repaints is every pixel of its picture that changed: the rest of the
    // screen keeps showing the picture as it is.
    const QRegion missed = differences(before, renderer.frame()) - changed;
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 pixels outside, first at %2,%3")
                                              .arg(missed.rectCount())
                                              .arg(missed.boundingRect().x())
                                              .arg(missed.boundingRect().y())));
    // Only the moving parts: a small share of the canvas.
    qint64 area = 0;
    for (const QRect& r : changed)
        area += qint64(r.width()) * r.height();
    QVERIFY2(area < qint64(size.width()) * size.height() / (to - from > 1 ? 4 : 16), qPrintable(QString::number(area)));
}

void BackgroundTest::frameBroughtForwardMatchesAFreshOne_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("start");
    QTest::newRow("one pixel a point") << qreal(1) << 17.5;
    QTest::newRow("two pixels a point") << qreal(2) << 17.5;
    QTest::newRow("beam crossing west") << qreal(1) << 28.9;
}

void BackgroundTest::frameBroughtForwardMatchesAFreshOne()
{
    // Two seconds of frames, as the frame clock brings them, end on the picture a new renderer
    // draws for the last moment, but for what may be a little behind: the dots fading in the
    // beam's trail (two frames), the slowly pulsing city markers (one frame) and the twinkling
    // stars (a step of alpha): a few steps of 8-bit colour there, and nowhere else.
    QFETCH(qreal, ratio);
    QFETCH(double, start);
    const QSize size(980, 640);
    BackgroundRenderer renderer;
    double t = start;
    renderer.advance(size, ratio, t);
    for (int i = 0; i < 60; ++i)
        renderer.advance(size, ratio, t += 1 / 30.0);
    QCOMPARE(renderer.frame().size(), size * ratio);
    QCOMPARE(renderer.time(), t);
    const QImage fresh = freshFrame(size, t, ratio);
    const QPolygonF wedge = QTransform::fromScale(ratio, ratio).map(beamWedge(size, t));
    const QRegion differing = differences(renderer.frame(), fresh);
    QRegion markers;
    for (int i = 0; i < CityCount; ++i) {
        const QPointF c = cityMarkerAt(i, size, t).centre * ratio;
        const double r = (MarkerMaxRadius + 1) * ratio;
        markers += QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect();
    }
    QRegion stars;
    for (int i = 0; i < StarCount; ++i) {
        const Star star = starAt(i, size, t);
        const double r = (star.diameter / 2 + 1) * ratio;
        stars += QRectF(star.centre * ratio - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
    }
    int unexplained = 0;
    for (const QRect& r : differing) {
        const QImage shown = renderer.frame().copy(r);
        const QImage wanted = fresh.copy(r);
        const int lag = painted::largestDifference(shown, wanted);
        const QPoint at = r.center();
        if (markers.contains(at))
            QVERIFY2(lag <= MarkerLag, qPrintable(QStringLiteral("marker at %1,%2 behind by %3").arg(at.x()).arg(at.y()).arg(lag)));
        else if (wedge.containsPoint(QRectF(r).center(), Qt::OddEvenFill))
            QVERIFY2(lag <= TrailLag, qPrintable(QStringLiteral("dot at %1,%2 behind by %3").arg(at.x()).arg(at.y()).arg(lag)));
        else if (stars.contains(at))
            QVERIFY2(lag <= StarLag, qPrintable(QStringLiteral("star at %1,%2 behind by %3").arg(at.x()).arg(at.y()).arg(lag)));
        else
            ++unexplained;
    }
    QCOMPARE(unexplained, 0);

    // A moment far from the last is drawn whole.
    renderer.advance(size, ratio, t += 5);
    QCOMPARE(differences(renderer.frame(), freshFrame(size, t, ratio)).rectCount(), 0);
}

void BackgroundTest::sameTimeChangesNothing()
{
    BackgroundRenderer renderer;
    const QSize size(1280, 800);
    QCOMPARE(renderer.advance(size, 1, 5.0), QRegion(QRect(QPoint(0, 0), size)));
    QVERIFY(renderer.advance(size, 1, 5.0).isEmpty());
    // A new canvas size starts afresh.
    QCOMPARE(renderer.advance(QSize(980, 640), 1, 5.0), QRegion(QRect(0, 0, 980, 640)));
}

void BackgroundTest::widgetPaintsTheRenderersPicture()
{
    VirtualClock clock;
    FrameClock frames(clock);
    ZuveBackground background;
    background.resize(640, 400);
    background.show();
    clock.advance(2.0);
    auto paintedAt = [&](double t) {
        QImage fresh = freshFrame(QSize(640, 400), t);
        QImage painted = background.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The screen has no alpha channel to keep: compare colours only.
        return differences(fresh.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
    };
    QCOMPARE(paintedAt(background.t()).rectCount(), 0);

    // A frame of the frame clock brings the picture forward to the clock's time.
    clock.advance(1 / 30.0);
    frames.tick();
    QCOMPARE(background.shownTime(), background.t());
    const QImage shown = background.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(painted::largestDifference(shown, freshFrame(QSize(640, 400), background.t()).convertToFormat(QImage::Format_RGB32)) <= TrailLag);
}

QTEST_MAIN(BackgroundTest)
#include "test_background.moc"
