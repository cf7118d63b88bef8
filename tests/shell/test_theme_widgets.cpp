// The shared widgets: the tick ring's ticks, the corner marks, the status dot's breathing, and
// the frame clock that repaints time-driven widgets only while they are on screen.
#include "core/VirtualClock.h"
#include "kit/CornerTicks.h"
#include "kit/FrameClock.h"
#include "kit/Icons.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"
#include "kit/ZuveTickRing.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace zd;

// Each slot is one Qt Test case. QTest runs a slot ending in _data first, then runs the matching
// slot once for each row that slot added, and the case reads that row's values with QFETCH.
class ThemeWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void tickRingMarksItsMajorTicks_data();
    void tickRingMarksItsMajorTicks();
    void tickRingStartsAtTheTopAndTurnsClockwise();
    void cornerTicksDrawFourCorners();
    void statusDotBreathesOnlyWhenItPulses_data();
    void statusDotBreathesOnlyWhenItPulses();
    void statusDotPaintsItsColourAndBreath();
    void frameClockRunsOnlyForVisibleWidgets();
    void frameClockRestsWhileTheWindowIsMinimised();
    void glassPaintsTheSamePictureFromItsCache_data();
    void glassPaintsTheSamePictureFromItsCache();
    void sectionSymbolsAreInTheIconTable();
};

// Each row gives a tick count, the spacing of the major ticks and the indices expected to be
// major. With 8 ticks every 3, 9 lies past index 7, so only 0, 3 and 6 are major. With a spacing
// of zero or below, no tick is major.
void ThemeWidgetsTest::tickRingMarksItsMajorTicks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("majorEvery");
    QTest::addColumn<QList<int>>("majors");
    QTest::newRow("60 every 5") << 60 << 5 << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    QTest::newRow("8 every 3") << 8 << 3 << QList<int>{0, 3, 6};
    QTest::newRow("no majors") << 12 << 0 << QList<int>{};
    QTest::newRow("negative") << 12 << -2 << QList<int>{};
    QTest::newRow("every one") << 4 << 1 << QList<int>{0, 1, 2, 3};
}

void ThemeWidgetsTest::tickRingMarksItsMajorTicks()
{
    QFETCH(int, ticks);
    QFETCH(int, majorEvery);
    QFETCH(QList<int>, majors);
    // The ring's size stays at 120 by 80 in every row. The list must hold exactly `ticks` entries,
    // even when the spacing is zero or negative.
    const QList<RingTick> ring = tickRingTicks(QSizeF(120, 80), ticks, majorEvery);
    QCOMPARE(ring.size(), ticks);
    QList<int> found;
    for (int i = 0; i < ring.size(); ++i) {
        if (ring[i].major)
            found.append(i);
        // Length alone tells the two kinds apart: 8 for a major tick and 4 for a minor one,
        // whatever the spacing.
        QCOMPARE(ring[i].line.length(), ring[i].major ? 8.0 : 4.0);
    }
    QCOMPARE(found, majors);
}

void ThemeWidgetsTest::tickRingStartsAtTheTopAndTurnsClockwise()
{
    // r = min(w, h) / 2 = 40 around (60, 40).
    const QList<RingTick> ring = tickRingTicks(QSizeF(120, 80), 4, 2);
    // The points come from angles, so they are compared within 1e-9 rather than for exact
    // equality.
    auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-9; };
    // With 4 ticks every 2, ticks 0 and 2 are major. Tick 0 starts at the top of the circle, (60,
    // 40 - 40), and reaches 8 inward.
    QVERIFY(near(ring[0].line.p1(), QPointF(60, 0)));
    QVERIFY(near(ring[0].line.p2(), QPointF(60, 8)));
    QVERIFY(near(ring[1].line.p1(), QPointF(100, 40))); // a quarter turn clockwise: the right
    // Tick 1 is minor, so it reaches only 4 inward, from x 100 to 96.
    QVERIFY(near(ring[1].line.p2(), QPointF(96, 40)));
    QVERIFY(near(ring[2].line.p1(), QPointF(60, 80)));
}

void ThemeWidgetsTest::cornerTicksDrawFourCorners()
{
    // The image starts fully transparent, so any alpha read later comes from the corner marks
    // alone.
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawCornerTicks(painter, image.size(), Zuve::ember());
    }
    // A pixel counts as lit only above alpha 60, so the faint antialiased fringe of a stroke does
    // not count.
    auto lit = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 60; };
    // The legs run 13 along each edge from every corner.
    for (const QPoint p : {QPoint(6, 0), QPoint(0, 6), QPoint(93, 0), QPoint(99, 6), QPoint(6, 59), QPoint(0, 53),
                           QPoint(93, 59), QPoint(99, 53)})
        QVERIFY2(lit(p.x(), p.y()), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // These points lie beyond the 13-pixel legs or in the middle of the image, and none may be
    // drawn on.
    for (const QPoint p : {QPoint(20, 0), QPoint(0, 20), QPoint(50, 30), QPoint(80, 59), QPoint(99, 40)})
        QVERIFY2(!lit(p.x(), p.y()), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // 60 % of the accent: the stroke is never fully opaque.
    int strongest = 0;
    // This scans the top-left leg along row 0. Its strongest alpha must fall between 0.4 × 255 =
    // 102 and 0.6 × 255 + 2 = 155.
    for (int x = 0; x < 13; ++x)
        strongest = std::max(strongest, qAlpha(image.pixel(x, 0)));
    QVERIFY(strongest <= 0.6 * 255 + 2 && strongest >= 0.4 * 255);
}

// A dot that does not pulse stays at scale 1 and glow 3 at any time. A pulsing dot is at rest at 0
// and 2.2 s and at its fullest, 1.15 and 8, at 1.1 and 3.3 s. At 0.55 s both values sit halfway,
// at 1.075 and 5.5.
void ThemeWidgetsTest::statusDotBreathesOnlyWhenItPulses_data()
{
    QTest::addColumn<bool>("pulses");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("glow");
    QTest::newRow("still at 0") << false << 0.0 << 1.0 << 3.0;
    QTest::newRow("still later") << false << 7.3 << 1.0 << 3.0;
    QTest::newRow("pulse at 0") << true << 0.0 << 1.0 << 3.0;
    QTest::newRow("pulse at 0.55") << true << 0.55 << 1.075 << 5.5;
    QTest::newRow("pulse at 1.1") << true << 1.1 << 1.15 << 8.0;
    QTest::newRow("pulse at 2.2") << true << 2.2 << 1.0 << 3.0;
    QTest::newRow("pulse at 3.3") << true << 3.3 << 1.15 << 8.0;
}

void ThemeWidgetsTest::statusDotBreathesOnlyWhenItPulses()
{
    QFETCH(bool, pulses);
    QFETCH(double, seconds);
    QFETCH(double, scale);
    QFETCH(double, glow);
    const DotLook look = statusDotLook(pulses, seconds);
    // A failure prints the value actually computed. The tolerance is 1e-3 for scale and 1e-2 for
    // glow.
    QVERIFY2(qAbs(look.scale - scale) < 1e-3, qPrintable(QString::number(look.scale)));
    QVERIFY2(qAbs(look.glow - glow) < 1e-2, qPrintable(QString::number(look.glow)));
}

void ThemeWidgetsTest::statusDotPaintsItsColourAndBreath()
{
    // Its pictures are kept per colour, pixel ratio and step of the breath: each change shows.
    VirtualClock clock;
    // The dot is never handed this clock. The next test shows that a newly built FrameClock
    // becomes FrameClock::current().
    FrameClock frames(clock);
    QWidget window;
    window.resize(60, 60);
    auto* dot = new ZuveStatusDot(ZuveTheme::okGreen(), true, &window);
    window.show();
    const QPoint centre(dot->width() / 2, dot->height() / 2);
    // Beyond the resting glow (4 + 3 from the centre), inside the fullest one (4.6 + 8).
    const QPoint outside = centre + QPoint(9, 0);
    // Whether the dot paints anything there over what lies under it (the window's own fill).
    auto glowsAt = [&](QPoint point) {
        // Each check grabs a fresh picture, so it sees the dot as it is after the latest change.
        const QImage picture = dot->grab().toImage();
        return picture.pixel(point) != picture.pixel(0, 0);
    };

    QCOMPARE(dot->grab().toImage().pixelColor(centre).rgb(), ZuveTheme::okGreen().rgb());
    QVERIFY(!glowsAt(outside));
    clock.advance(1.1); // the breath at its fullest
    QVERIFY(glowsAt(outside));
    dot->setColour(ZuveTheme::errRed());
    QCOMPARE(dot->grab().toImage().pixelColor(centre).rgb(), ZuveTheme::errRed().rgb());
    // The clock still reads the breath's fullest moment, so only turning pulsing off can bring the
    // glow back inside 9.
    dot->setPulses(false); // at rest again
    QVERIFY(!glowsAt(outside));
}

void ThemeWidgetsTest::frameClockRunsOnlyForVisibleWidgets()
{
    VirtualClock clock;
    FrameClock frames(clock);
    // The clock just built is the current one, the clock that widgets built after it find.
    QCOMPARE(&FrameClock::current(), &frames);
    QWidget window;
    auto* still = new ZuveStatusDot(ZuveTheme::textFaint(), false, &window);
    auto* pulsing = new ZuveStatusDot(ZuveTheme::okGreen(), true, &window);
    // Nothing ticks while the window is hidden, even though it holds a pulsing dot.
    QVERIFY(!frames.isTicking());
    window.show();
    QVERIFY(frames.isAttached(pulsing));
    // Only a pulsing dot joins the frame clock; a still dot needs no frames.
    QVERIFY(!frames.isAttached(still));
    QVERIFY(frames.isTicking());

    clock.advance(1.1);
    // An exact comparison holds because 1.1 s gives the same fullest breath as in the table.
    QCOMPARE(pulsing->look().scale, 1.15); // computed from the clock, not from frames drawn

    window.hide();
    // Hiding the window stops the ticking, and showing it again restarts it.
    QVERIFY(!frames.isTicking());
    window.show();
    QVERIFY(frames.isTicking());
    pulsing->setPulses(false);
    QVERIFY(!frames.isTicking());
    // Pulsing is turned back on so that the deletion below removes an attached, pulsing widget.
    // Once it is gone, nothing is left to tick for.
    pulsing->setPulses(true);
    delete pulsing;
    QVERIFY(!frames.isTicking());
}

void ThemeWidgetsTest::frameClockRestsWhileTheWindowIsMinimised()
{
    VirtualClock clock;
    FrameClock frames(clock);
    QWidget window;
    window.resize(200, 100);
    auto* dot = new ZuveStatusDot(ZuveTheme::okGreen(), true, &window);
    window.show();
    QVERIFY(frames.isTicking());
    QVERIFY(frames.isOnScreen(dot));

    // Minimising the window counts as off screen, and that alone stops the ticking.
    window.setWindowState(Qt::WindowMinimized);
    QVERIFY(!frames.isOnScreen(dot));
    QVERIFY(!frames.isTicking());

    window.setWindowState(Qt::WindowNoState);
    QVERIFY(frames.isOnScreen(dot));
    QVERIFY(frames.isTicking());
}

void ThemeWidgetsTest::glassPaintsTheSamePictureFromItsCache_data()
{
    QTest::addColumn<bool>("tile");
    QTest::newRow("panel") << false;
    QTest::newRow("tile") << true;
}

void ThemeWidgetsTest::glassPaintsTheSamePictureFromItsCache()
{
    // The widget copies a picture it drew once; what reaches the screen must be what drawing the
    // glass straight onto the screen gives, over a background that is not plain.
    QFETCH(bool, tile);
    const QSize size(260, 140);
    // The backdrop is a gradient rather than a plain fill, so a cached picture that blends wrongly
    // over it would show up.
    auto backdrop = [&](QPainter& p) {
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor(20, 30, 60));
        g.setColorAt(1, QColor(200, 120, 40));
        p.fillRect(QRect(QPoint(0, 0), size), g);
    };
    // This is the reference: the glass drawn straight onto the same backdrop, with no widget in
    // between.
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&expected);
        backdrop(p);
        if (tile)
            paintGlassTile(p, QRectF(QPointF(0, 0), size), ZuveTheme::zuveBlue());
        else
            paintGlass(p, QRectF(QPointF(0, 0), size), 16);
    }
    QWidget holder;
    QWidget* glass = tile ? static_cast<QWidget*>(new GlassTile(ZuveTheme::zuveBlue(), &holder))
                          : static_cast<QWidget*>(new ZuveGlass(16, &holder));
    glass->setGeometry(QRect(QPoint(0, 0), size));
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) { // drawing the picture, then copying it
        {
            // The backdrop is repainted on each pass, so the second pass does not draw over the
            // first pass's glass.
            QPainter p(&painted);
            backdrop(p);
        }
        // Passing only DrawChildren leaves out the window-background flag, so no widget background
        // covers the backdrop before the glass is drawn.
        glass->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            // Only red, green and blue are compared, not alpha. A gap of up to 2 per channel is
            // allowed for rounding.
            const auto* a = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x]))});
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("pass %1: %2").arg(pass).arg(worst)));
    }
}

void ThemeWidgetsTest::sectionSymbolsAreInTheIconTable()
{
    for (const char* symbol : {"waveform.path.ecg", "terminal", "arrow.up.doc.on.clipboard", "arrow.down.circle", "cpu",
                               "person.crop.circle", "chart.bar.xaxis", "lock.shield", "lock.fill", "lock.open.fill",
                               "bolt.horizontal.circle.fill", "circle.fill", "checkmark.seal.fill", "xmark"})
        QVERIFY2(hasIcon(QString::fromLatin1(symbol)), symbol);
    // An unknown name must come back false, so a hasIcon that always answers true would fail.
    QVERIFY(!hasIcon(QStringLiteral("no.such.symbol")));
}

// QTEST_MAIN supplies main() and runs every slot. The .moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(ThemeWidgetsTest)
#include "test_theme_widgets.moc"
