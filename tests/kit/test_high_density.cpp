// The kit's cached pictures on a high-density screen (two device pixels per point): drawn at the
// device's resolution, not drawn at one pixel per point and stretched, and in the same place as
// the vector drawing they stand for.
#include "kit/Shadow.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveTheme.h"
#include "live/WorldClocks.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace zd;

namespace {
constexpr qreal Ratio = 2;

// A picture stretched from one pixel per point is made of 2 × 2 blocks of equal pixels; one drawn
// at the device's resolution has blocks whose pixels differ wherever an edge crosses them. The
// number of such blocks inside `points` (a rectangle in points).
int finerThanAPoint(const QImage& image, const QRect& points)
{
    int blocks = 0;
    for (int y = points.top(); y <= points.bottom(); ++y)
        for (int x = points.left(); x <= points.right(); ++x) {
            const QRgb first = image.pixel(2 * x, 2 * y);
            if (image.pixel(2 * x + 1, 2 * y) != first || image.pixel(2 * x, 2 * y + 1) != first
                || image.pixel(2 * x + 1, 2 * y + 1) != first)
                ++blocks;
        }
    return blocks;
}

// The largest difference of any channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

// What `widget` paints of itself, without a window background, on a canvas of its device pixels.
QImage paintedAtRatio(QWidget& widget)
{
    QImage image(widget.size() * Ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The main window as `zd-snap --scale <scale>` draws it.
QImage snapshot(const QString& scale)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("snap.png"));
    QProcess snap;
    // This program's own scale factor must not reach the snapshot's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    snap.setProcessEnvironment(environment);
    snap.start(QStringLiteral(ZD_SNAP_PROGRAM),
               {QStringLiteral("--scale"), scale, QStringLiteral("--section"), QStringLiteral("Transfer"), QStringLiteral("--link"),
                QStringLiteral("connected"), QStringLiteral("--size"), QStringLiteral("980x640"), QStringLiteral("--out"), out});
    if (!snap.waitForFinished(60000) || snap.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

// Each 2 × 2 block of `image` averaged into one pixel.
QImage halved(const QImage& image)
{
    QImage half(image.size() / 2, QImage::Format_ARGB32);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb p = image.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            half.setPixel(x, y, qRgb(r / 4, g / 4, b / 4));
        }
    return half;
}

using Drawing = std::function<void(QPainter&, const QRectF&)>;
using WidgetMaker = std::function<std::unique_ptr<QWidget>()>;
} // namespace
Q_DECLARE_METATYPE(Drawing)
Q_DECLARE_METATYPE(WidgetMaker)

class HighDensityTest : public QObject {
    Q_OBJECT
private slots:
    void screenHasTwoPixelsPerPoint();
    void cachedPanelsEqualTheirDrawing_data();
    void cachedPanelsEqualTheirDrawing();
    void cachedWidgetsKeepDetailFinerThanAPoint_data();
    void cachedWidgetsKeepDetailFinerThanAPoint();
    void shadowIsBlurredAtDevicePixels();
    void snapshotAtScaleTwoIsTheSameWindowInFinerPixels();
};

void HighDensityTest::screenHasTwoPixelsPerPoint()
{
    // Everything below relies on the scale factor set before the application started.
    QWidget widget;
    widget.resize(10, 10);
    QCOMPARE(widget.devicePixelRatioF(), Ratio);
    QCOMPARE(widget.grab().toImage().size(), QSize(20, 20));
}

void HighDensityTest::cachedPanelsEqualTheirDrawing_data()
{
    QTest::addColumn<WidgetMaker>("make");
    QTest::addColumn<Drawing>("draw");
    QTest::newRow("glass panel") << WidgetMaker([] { return std::make_unique<ZuveGlass>(18); })
                                 << Drawing([](QPainter& p, const QRectF& r) { paintGlass(p, r, 18); });
    QTest::newRow("glass tile") << WidgetMaker([] { return std::make_unique<GlassTile>(ZuveTheme::zuveBlue()); })
                                << Drawing([](QPainter& p, const QRectF& r) { paintGlassTile(p, r, ZuveTheme::zuveBlue()); });
}

void HighDensityTest::cachedPanelsEqualTheirDrawing()
{
    // The cached picture is the vector drawing made straight onto the device's pixels: a picture
    // kept at one pixel per point differs from it along every curve and slanted edge.
    QFETCH(WidgetMaker, make);
    QFETCH(Drawing, draw);
    const auto widget = make();
    widget->resize(160, 90);
    const QImage painted = paintedAtRatio(*widget);

    QImage drawn(painted.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(Ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        draw(painter, QRectF(widget->rect()));
    }
    QCOMPARE(painted.size(), QSize(320, 180));
    QVERIFY2(largestDifference(painted, drawn) <= 1,
             qPrintable(QStringLiteral("differs by %1").arg(largestDifference(painted, drawn))));
}

void HighDensityTest::cachedWidgetsKeepDetailFinerThanAPoint_data()
{
    QTest::addColumn<WidgetMaker>("make");
    QTest::addColumn<QRect>("detail"); // points where edges or glyphs cross
    QTest::newRow("glass panel corner") << WidgetMaker([] { return std::make_unique<ZuveGlass>(18); }) << QRect(0, 0, 18, 18);
    QTest::newRow("glass tile corner") << WidgetMaker([] { return std::make_unique<GlassTile>(ZuveTheme::zuveBlue()); })
                                       << QRect(0, 0, 14, 14);
    QTest::newRow("clock cell") << WidgetMaker([] {
        return std::make_unique<ClockCell>(QStringLiteral("TOKYO"), QStringLiteral("Asia/Tokyo"),
                                           QDateTime(QDate(2026, 3, 1), QTime(12, 34, 56), Qt::UTC));
    }) << QRect(0, 0, 114, 44);
}

void HighDensityTest::cachedWidgetsKeepDetailFinerThanAPoint()
{
    QFETCH(WidgetMaker, make);
    QFETCH(QRect, detail);
    const auto widget = make();
    if (widget->size().isEmpty() || widget->minimumSize() != widget->maximumSize())
        widget->resize(160, 90);
    const QImage painted = paintedAtRatio(*widget);
    QCOMPARE(painted.size(), widget->size() * Ratio);
    // Edges through most blocks along a corner's arc; a handful would be noise.
    QVERIFY2(finerThanAPoint(painted, detail) >= 8,
             qPrintable(QStringLiteral("%1 blocks finer than a point").arg(finerThanAPoint(painted, detail))));
    // A repaint from the kept picture (the frame clock's, over the moving background) is the same.
    QCOMPARE(paintedAtRatio(*widget), painted);
}

void HighDensityTest::shadowIsBlurredAtDevicePixels()
{
    const ShadowStyle style{QColor(0, 0, 0, 200), 12, {}, 10};
    const QSize size(60, 40);
    const QImage& single = shadowImage(size, style, 1);
    const QImage& twice = shadowImage(size, style, Ratio);
    QCOMPARE(twice.devicePixelRatio(), Ratio);
    QCOMPARE(twice.size(), single.size() * Ratio);
    QVERIFY(finerThanAPoint(twice, QRect(QPoint(), single.size())) > single.width() * single.height() / 4);

    // The same shadow: equally dark at every point (within a blur's rounding), and not moved.
    int largest = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            int fine = 0;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                fine += qAlpha(twice.pixel(2 * x + d.x(), 2 * y + d.y()));
            largest = std::max(largest, std::abs(fine / 4 - qAlpha(single.pixel(x, y))));
        }
    QVERIFY2(largest <= 6, qPrintable(QStringLiteral("alpha differs by %1").arg(largest)));
    const QPoint middle(single.width() / 2, single.height() / 2);
    QCOMPARE(qAlpha(twice.pixel(2 * middle.x(), 2 * middle.y())), qAlpha(single.pixel(middle)));
}

void HighDensityTest::snapshotAtScaleTwoIsTheSameWindowInFinerPixels()
{
    const QImage single = snapshot(QStringLiteral("1"));
    const QImage twice = snapshot(QStringLiteral("2"));
    QCOMPARE(single.size(), QSize(980, 640));
    QCOMPARE(twice.size(), QSize(1960, 1280));
    // Fine: the sidebar's labels, the header's clocks and the panels' edges have detail within
    // each point.
    QVERIFY(finerThanAPoint(twice, QRect(0, 0, 980, 640)) > 980 * 640 / 20);
    // The same window: averaged over blocks of 2 × 2 points, the blocks match those at scale 1
    // but where glyphs, rasterised at another size, come out a little bolder or lighter (a few
    // dozen blocks differ by up to 200 of 765). Anything placed or sized in device pixels rather
    // than points stands apart by far more: the 48-point brand mark drawn 96 points wide differs
    // by over 200 in about 80 blocks.
    const QImage coarseSingle = halved(single);
    const QImage coarseTwice = halved(halved(twice));
    qsizetype apart = 0;
    for (int y = 0; y < coarseSingle.height(); ++y)
        for (int x = 0; x < coarseSingle.width(); ++x) {
            const QRgb p = coarseTwice.pixel(x, y), q = coarseSingle.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 200)
                ++apart;
        }
    QVERIFY2(apart < 40, qPrintable(QStringLiteral("%1 blocks apart").arg(apart)));
}

int main(int argc, char** argv)
{
    // Qt reads the scale factor once, as the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_density.moc"
