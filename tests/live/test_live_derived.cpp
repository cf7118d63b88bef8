// What the dashboard derives and draws, called directly: the telemetry texts with missing, huge
// and non-finite values, the mind tile's lines, the news item by time, the backup tile's states,
// the layout, and the tile charts' geometry read from their pixels.
#include "Painted.h"

#include "live/DashboardLayout.h"
#include "live/LiveDerived.h"
#include "live/LivePalette.h"
#include "live/TileChart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>
#include <tuple>

using namespace zd;

namespace {
// Infinity and NaN exercise the non-finite cases of the telemetry texts.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Builds a telemetry value with only temperature, memory used, memory total and model count set,
// and every other field left at its default. Each row therefore controls just the fields the text
// functions read.
std::optional<PuckTelemetry> telemetry(std::optional<double> temp, std::optional<double> used, std::optional<double> total,
                                       std::optional<qint64> models)
{
    PuckTelemetry t;
    t.temp = temp;
    t.memUsed = used;
    t.memTotal = total;
    t.models = models;
    return t;
}

// Renders a chart into a transparent image whose pixel size is size × ratio, while painting stays
// in logical units. For example, 100 × 40 at ratio 2 gives 200 × 80 pixels. Every chart here uses
// the CY palette.
QImage chart(const QString& kind, QSize size, double t, double ratio = 1)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawTileChart(painter, size, kind, t, LivePalette::CY());
    return image;
}

// Rounds a logical point to the nearest pixel and reads its alpha. The point is not scaled by the
// device pixel ratio, so it matches the drawing only for images made at ratio 1, as every caller
// here uses.
int alphaAt(const QImage& image, QPointF p)
{
    return qAlpha(image.pixel(p.toPoint()));
}
} // namespace

using OptDouble = std::optional<double>;
using OptInt = std::optional<qint64>;
// Registering the optional types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(OptDouble)
Q_DECLARE_METATYPE(OptInt)

class LiveDerivedTest : public QObject {
    Q_OBJECT

private slots:
    void telemetryTexts_data();
    void telemetryTexts();
    void fleetFollowsTheConnection();
    void mindLines_data();
    void mindLines();
    void newsItemByTime_data();
    void newsItemByTime();
    void backupLooks_data();
    void backupLooks();
    void layoutKeepsTheTilesApart_data();
    void layoutKeepsTheTilesApart();
    void ringRadiusIsFourTenthsOfTheShorterSide();
    void unknownKindDrawsTheGridOnly();
    void barsRiseToTheirHeights();
    void sparkEndsInAHeadMarker();
    void cachedChartMatchesTheDrawing_data();
    void cachedChartMatchesTheDrawing();
    void chartLaidByHandMatchesQts_data();
    void chartLaidByHandMatchesQts();
};

void LiveDerivedTest::telemetryTexts_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<OptDouble>("temp");
    QTest::addColumn<OptDouble>("used");
    QTest::addColumn<OptDouble>("total");
    QTest::addColumn<OptInt>("models");
    QTest::addColumn<QString>("tempText");
    QTest::addColumn<QString>("memText");
    QTest::addColumn<QString>("modelsText");

    const QString dash = QStringLiteral("—");
    // Without telemetry, every figure shows an em dash except the model count, which falls back to
    // "0". The same holds when telemetry is present but its fields are empty.
    QTest::newRow("no telemetry") << false << OptDouble() << OptDouble() << OptDouble() << OptInt() << dash << dash
                                  << QStringLiteral("0");
    // Temperature is cut to whole degrees (41.7 → 41), memory used is shown to one decimal (7.63 →
    // 7.6), and the total as a whole number (16.0 → 16).
    QTest::newRow("all figures") << true << OptDouble(41.7) << OptDouble(7.63) << OptDouble(16.0) << OptInt(5)
                                 << QStringLiteral("41°C") << QStringLiteral("7.6 / 16 GB") << QStringLiteral("5");
    QTest::newRow("empty fields") << true << OptDouble() << OptDouble() << OptDouble(16.0) << OptInt() << dash << dash
                                  << QStringLiteral("0");
    // Memory needs both figures: with the total missing the text is a dash, even though used is
    // known.
    QTest::newRow("memory total missing") << true << OptDouble(39.0) << OptDouble(7.63) << OptDouble() << OptInt(0)
                                          << QStringLiteral("39°C") << dash << QStringLiteral("0");
    // Truncation is toward zero, so −3.9 reads −3 rather than −4, and a total of 15.99 reads 15.
    // Used 0.05 still rounds up to 0.1.
    QTest::newRow("truncation toward zero") << true << OptDouble(-3.9) << OptDouble(0.05) << OptDouble(15.99) << OptInt(2)
                                            << QStringLiteral("-3°C") << QStringLiteral("0.1 / 15 GB") << QStringLiteral("2");
    // Values too large to display give a dash, while the model count, a 64-bit integer, is printed
    // in full.
    QTest::newRow("huge") << true << OptDouble(1e300) << OptDouble(1e300) << OptDouble(1e19) << OptInt(9000000000000LL)
                          << dash << dash << QStringLiteral("9000000000000");
    // 2147483648.0 is 2^31, one more than the largest 32-bit int, and −2147483649.0 is one below
    // the smallest. Each is just out of range and shows a dash.
    QTest::newRow("just too large for an integer") << true << OptDouble(2147483648.0) << OptDouble(2.0) << OptDouble(-2147483649.0)
                                                   << OptInt(1) << dash << dash << QStringLiteral("1");
    // Infinities and NaN show a dash for temperature and memory, even where the other memory
    // figure is finite.
    QTest::newRow("infinite") << true << OptDouble(Inf) << OptDouble(-Inf) << OptDouble(16.0) << OptInt(1) << dash << dash
                              << QStringLiteral("1");
    QTest::newRow("not a number") << true << OptDouble(NaN) << OptDouble(4.0) << OptDouble(NaN) << OptInt(1) << dash << dash
                                  << QStringLiteral("1");
}

void LiveDerivedTest::telemetryTexts()
{
    QFETCH(bool, present);
    QFETCH(OptDouble, temp);
    QFETCH(OptDouble, used);
    QFETCH(OptDouble, total);
    QFETCH(OptInt, models);
    // A row with present false passes no telemetry at all, which differs from telemetry whose
    // fields are empty.
    const std::optional<PuckTelemetry> t = present ? telemetry(temp, used, total, models) : std::nullopt;
    // QTEST reads the expected text straight from the named column. The same columns are fetched
    // afterwards to build the composite tile texts.
    QTEST(teleTemp(t), "tempText");
    QTEST(teleMem(t), "memText");
    QTEST(teleModels(t), "modelsText");
    QFETCH(QString, modelsText);
    QFETCH(QString, tempText);
    QFETCH(QString, memText);
    // The tile texts embed the same formatted figures, so any change to teleModels, teleMem or
    // teleTemp shows up here as well.
    QCOMPARE(modelWatchText(t).big, modelsText + QStringLiteral(" RESIDENT"));
    QCOMPARE(onDeviceText(t).big, memText);
    QCOMPARE(onDeviceText(t).sub, modelsText + QStringLiteral(" models · AES link · encrypted"));
    QCOMPARE(thermalText(t).big, tempText);
    QCOMPARE(thermalText(t).sub, QStringLiteral("puck core temperature"));
}

void LiveDerivedTest::fleetFollowsTheConnection()
{
    // The fleet tile depends only on whether the link is up.
    QCOMPARE(fleetText(true).big, QStringLiteral("1 / 1 ONLINE"));
    QCOMPARE(fleetText(true).sub, QStringLiteral("Zuve Puck · secure link"));
    QCOMPARE(fleetText(false).big, QStringLiteral("0 / 1"));
    QCOMPARE(fleetText(false).sub, QStringLiteral("scanning…"));
}

void LiveDerivedTest::mindLines_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QList<ChatLine>>("chat");
    QTest::addColumn<QStringList>("prefixes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("demo");

    // The demo rows expect the text of the first two built-in stream lines, with empty prefixes.
    const QStringList demoTexts{LiveTelemetry::lines().at(0).text, LiveTelemetry::lines().at(1).text};
    QTest::newRow("no telemetry: the demo stream") << false << QList<ChatLine>{} << QStringList{QString(), QString()} << demoTexts
                                                   << true;
    QTest::newRow("empty chat: the demo stream") << true << QList<ChatLine>{} << QStringList{QString(), QString()} << demoTexts
                                                 << true;
    // The upper- and lower-case spellings of the first speaker both give the same title-cased
    // prefix, and the second speaker's name is kept as written. Message text, markup included,
    // passes through unchanged.
    QTest::newRow("the puck's conversation")
        << true
        << QList<ChatLine>{{QStringLiteral("ZUVE"), QStringLiteral("Morning.")},
                           {QStringLiteral("Zevu"), QStringLiteral("<b>hi</b>")},
                           {QStringLiteral("zuve"), QStringLiteral("Noted.")}}
        << QStringList{QStringLiteral("Zuve: "), QStringLiteral("Zevu: "), QStringLiteral("Zuve: ")}
        << QStringList{QStringLiteral("Morning."), QStringLiteral("<b>hi</b>"), QStringLiteral("Noted.")} << false;
}

void LiveDerivedTest::mindLines()
{
    QFETCH(bool, present);
    QFETCH(QList<ChatLine>, chat);
    QFETCH(QStringList, prefixes);
    QFETCH(QStringList, texts);
    QFETCH(bool, demo);
    // The stream carries the first two built-in lines under fresh ids, and in demo mode mindLines
    // takes its rows from it.
    QList<LiveTelemetry::StreamLine> stream;
    for (int i = 0; i < 2; ++i)
        stream.append({QUuid::createUuid(), LiveTelemetry::lines().at(i).kind, LiveTelemetry::lines().at(i).text});
    std::optional<PuckTelemetry> t;
    if (present) {
        // Telemetry that is present but has an empty chat still yields the demo rows, just as no
        // telemetry does.
        t = PuckTelemetry{};
        t->chat = chat;
    }
    const QList<MindLine> lines = zd::mindLines(t, stream);
    QCOMPARE(lines.size(), texts.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].prefix, prefixes[i]);
        QCOMPARE(lines[i].text, texts[i]);
        QCOMPARE(lines[i].demo, demo);
        if (!demo) {
            // Outside the demo, the first speaker's prefix is coloured EMBER and any other
            // speaker's is white at 0.92 alpha.
            const QColor expected = prefixes[i] == u"Zuve: " ? LivePalette::EMBER() : QColor::fromRgbF(1, 1, 1, 0.92f);
            QCOMPARE(lines[i].prefixColour, expected);
        }
    }
}

void LiveDerivedTest::newsItemByTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("index");
    // Items change every 5 seconds across 4 items, so the index is the 5-second slot modulo 4. For
    // example, 12.5 s is slot 2, 19.9 s is slot 3, and 20 s starts again at 0.
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("4.99") << 4.99 << 0;
    QTest::newRow("5") << 5.0 << 1;
    QTest::newRow("12.5") << 12.5 << 2;
    QTest::newRow("19.9") << 19.9 << 3;
    QTest::newRow("20: round again") << 20.0 << 0;
    // 818294405 / 5 = 163658881, which leaves 1 modulo 4, giving index 1.
    QTest::newRow("a date in 2026") << 818294405.0 << 1;
    // −5.5 / 5 = −1.1, and the expected index 3 is slot −1 wrapped round to the last item.
    QTest::newRow("before the reference date") << -5.5 << 3;
}

void LiveDerivedTest::newsItemByTime()
{
    QFETCH(double, seconds);
    QTEST(newsIndex(seconds, int(newsItems().size())), "index");
    // The rows above assume exactly four news items, and this line pins that count.
    QCOMPARE(newsItems().size(), 4);
}

void LiveDerivedTest::backupLooks_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("danger");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("showInFolder");

    const QString pull = QStringLiteral("Pull your puck's encrypted config & state to this device");
    const QString connect = QStringLiteral("connect your puck to back it up");
    const QString saved = QStringLiteral("Backed up · your puck's config is safe on this computer");
    const QString failed = QStringLiteral("Backup failed — try again");
    const QString now = QStringLiteral("BACK UP NOW");
    const QString backing = QStringLiteral("BACKING UP…");
    // Without a puck, the status line asks to connect unless a backup is done, and a failure gets
    // its own connect wording. Only a failure is marked as danger.
    QTest::newRow("never, disconnected") << QString() << false << connect << false << false << now << false << false;
    QTest::newRow("never, connected") << QString() << true << pull << false << false << now << true << false;
    // The progress bar shows only while backing. The button then reads BACKING UP… and stays
    // disabled even with a puck connected.
    QTest::newRow("backing, connected") << QStringLiteral("backing") << true << pull << false << true << backing << false << false;
    QTest::newRow("backing, disconnected") << QStringLiteral("backing") << false << connect << false << true << backing << false
                                           << false;
    // The show-in-folder action appears only after a finished backup, connected or not. The button
    // is enabled only when connected and not backing.
    QTest::newRow("done, connected") << QStringLiteral("done") << true << saved << false << false << now << true << true;
    QTest::newRow("done, disconnected") << QStringLiteral("done") << false << saved << false << false << now << false << true;
    QTest::newRow("failed, connected") << QStringLiteral("failed") << true << failed << true << false << now << true << false;
    QTest::newRow("failed, disconnected") << QStringLiteral("failed") << false
                                          << QStringLiteral("Backup failed — connect your puck to try again") << true << false
                                          << now << false << false;
}

void LiveDerivedTest::backupLooks()
{
    QFETCH(QString, status);
    QFETCH(bool, connected);
    // The last argument says a saved backup file exists. The progress of 0.4 must come back
    // unchanged whatever the status.
    const BackupLook look = backupLook(status, 0.4, connected, true);
    QTEST(look.status, "line");
    QTEST(look.statusDanger, "danger");
    QTEST(look.showProgress, "progress");
    QTEST(look.buttonText, "button");
    QTEST(look.buttonEnabled, "enabled");
    // Lit whenever a puck is there, even while a backup under way keeps the button from a press.
    QCOMPARE(look.buttonLit, connected);
    QTEST(look.showInFolder, "showInFolder");
    QCOMPARE(look.progress, 0.4);
    // The button's symbol name switches to the first name only while backing.
    QCOMPARE(look.buttonSymbol, status == u"backing" ? QStringLiteral("arrow.triangle.2.circlepath")
                                                     : QStringLiteral("arrow.down.circle.fill"));
    // Without a saved file there is nothing to show.
    QVERIFY(!backupLook(status, 0.4, connected, false).showInFolder);
}

void LiveDerivedTest::layoutKeepsTheTilesApart_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280 window") << 970;
    QTest::newRow("980 window") << 680;
    // An odd width checks that the right-hand tile's last pixel still lands exactly on width − 17.
    QTest::newRow("odd width") << 777;
}

void LiveDerivedTest::layoutKeepsTheTilesApart()
{
    QFETCH(int, width);
    const DashboardLayout l = dashboardLayout(width);
    // Tiles sit 16 from the window's edges and 16 apart. QRect's bottom() and right() are the last
    // pixel inside, so the next tile starts at bottom() + 1 + 16.
    QCOMPARE(l.mind, QRect(16, 16, width - 32, 162));
    QCOMPARE(l.signals_.top(), 16 + 162 + 16);
    QCOMPARE(l.signals_.height(), 146);
    QCOMPARE(l.modelWatch.top(), l.signals_.bottom() + 1 + 16);
    QCOMPARE(l.fleet.left(), l.signals_.right() + 1 + 16);
    QCOMPARE(l.news.top(), l.fleet.bottom() + 1 + 16);
    QCOMPARE(l.news.height(), 150);
    QCOMPARE(l.approvals.top(), l.news.bottom() + 1 + 16);
    QCOMPARE(l.onDevice.left(), l.fleet.right() + 1 + 16);
    QCOMPARE(l.onDevice.right(), width - 16 - 1);
    QCOMPARE(l.thermal.top(), l.onDevice.bottom() + 1 + 16);
    // The tallest column is the middle one (118 + 150 + 116 and two gaps).
    QCOMPARE(l.backup.top(), l.approvals.bottom() + 1 + 16);
    QCOMPARE(l.backup.height(), 84);
    QCOMPARE(l.height, l.backup.bottom() + 1 + 16);
    // Down the middle column, 16 + 162 + 16 reaches 194. Adding 118 + 16 + 150 + 16 + 116 + 16
    // brings the backup tile to 626, and 84 + 16 more gives 726, the same for every width.
    QCOMPARE(l.height, 726);
}

void LiveDerivedTest::ringRadiusIsFourTenthsOfTheShorterSide()
{
    // 100 × 40: r = 16 about (50, 20); the track is 6 wide on r, the ticks at 0° (a major one)
    // run from r + 7 to r + 12, the one at 10° (minor) only to r + 9.
    const QImage image = chart(QStringLiteral("ring"), {100, 40}, 0);
    const QPointF centre(50, 20);
    // Maps a radius and an angle to a point about the centre. With y pointing down, 0° lies to the
    // right and 10° a little below it.
    auto at = [&](double radius, double degrees) {
        const double a = degrees * M_PI / 180;
        return centre + QPointF(std::cos(a), std::sin(a)) * radius;
    };
    QVERIFY(alphaAt(image, at(16, 180)) > 30);  // the track, left
    // 20.5 lies between the track's outer edge at 16 + 3 = 19 and the ticks' start at 16 + 7 = 23.
    QVERIFY(alphaAt(image, at(20.5, 180)) < 30);   // the gap between track and ticks
    QVERIFY(alphaAt(image, at(27, 0)) > 20);   // a major tick's far end
    QVERIFY(alphaAt(image, at(24, 10)) > 10);  // a minor tick
    // 24 is r + 8, inside a minor tick's reach of r + 9. 27 is r + 11, past that reach but inside
    // a major tick's r + 12.
    QVERIFY(alphaAt(image, at(27, 10)) < 10);  // …which stops at r + 9
}

void LiveDerivedTest::unknownKindDrawsTheGridOnly()
{
    // An unrecognised kind at t = 3 must match, pixel for pixel, the still layer that spark draws
    // at the same size, so only the grid appears.
    const QImage image = chart(QStringLiteral("pie"), {120, 60}, 3);
    QImage grid(image.size(), QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::transparent);
    {
        QPainter painter(&grid);
        drawTileChartStill(painter, QSizeF(120, 60), QStringLiteral("spark"), LivePalette::CY());
    }
    QCOMPARE(image, grid);
    QVERIFY(alphaAt(image, {60, 30}) > 0); // the middle lines cross here
    QVERIFY(alphaAt(image, {10, 5}) == 0);
    // A real spark at the same time adds its moving line, so it must differ from the grid alone.
    QVERIFY(chart(QStringLiteral("spark"), {120, 60}, 3) != grid);
}

void LiveDerivedTest::barsRiseToTheirHeights()
{
    // Bar 3 (base 0.95) at t = 0: height 0.95 × (0.82 + 0.18 sin 3) × h.
    const QSize size(240, 100);
    const QImage image = chart(QStringLiteral("bars"), size, 0);
    // Twelve bars share the width, so each slot is 20 wide and bar 3's centre is at x = 70.
    const double slot = 240.0 / 12;
    const double x = slot * 3 + slot / 2;
    // With sin 3 ≈ 0.141, the bar is about 0.95 × 0.845 × 100 ≈ 80 high, so its top is near y =
    // 20. The two samples sit 3 below that top and 6 above it.
    const double height = 0.95 * (0.82 + 0.18 * std::sin(3.0)) * 100;
    QVERIFY(alphaAt(image, {x, 100 - height + 3}) > 150);   // inside the bar
    QVERIFY(alphaAt(image, {x, 100 - height - 6}) < 40);    // above its cap
    // sin 2 ≈ 0.909 gives 0.4 × 0.984 × 100 ≈ 39, a top near y = 61, checked the same way at x =
    // 50.
    const double shorter = 0.4 * (0.82 + 0.18 * std::sin(2.0)) * 100; // bar 2, base 0.4
    QVERIFY(alphaAt(image, {slot * 2 + slot / 2, 100 - shorter - 6}) < 40);
    QVERIFY(alphaAt(image, {slot * 2 + slot / 2, 100 - shorter + 3}) > 100);
}

void LiveDerivedTest::sparkEndsInAHeadMarker()
{
    const QSize size(200, 80);
    const double t = 1.7;
    const QImage image = chart(QStringLiteral("spark"), size, t);
    // At t = 1.7, v ≈ 0.5 − 0.117 − 0.305 ≈ 0.08, below 0.95, so the head sits at y = 80 × (1 − v)
    // ≈ 74. From 0.95 upward, y is held at 4.
    double v = 0.5 + 0.12 * std::sin(1.3 * 46 + t) + 0.34 * std::sin(0.6 * t + 23);
    const double y = v < 0.95 ? 80 * (1 - v) : 80 * 0.05;
    // x = 199 is the last pixel column, and full alpha there shows a filled marker. The red check
    // one pixel in shows the marker is painted in the palette's colour.
    QCOMPARE(alphaAt(image, {199, y}), 255); // the filled dot, 6 across, on the last point
    const QColor dot = QColor::fromRgba(image.pixel(QPointF(198, y).toPoint()));
    QVERIFY(std::abs(dot.red() - LivePalette::CY().red()) < 10);
}

void LiveDerivedTest::cachedChartMatchesTheDrawing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("onGround");
    // Four kinds, two pixel ratios, and with or without ground give sixteen rows.
    for (const char* kind : {"spark", "bars", "ring", "dots"})
        for (double ratio : {1.0, 2.0})
            for (bool onGround : {false, true})
                QTest::addRow("%s at %gx%s", kind, ratio, onGround ? " on its ground" : "")
                    << QString::fromLatin1(kind) << ratio << onGround;
}

// The chart's kept pictures, laid where it paints, show what drawing it afresh shows: over
// nothing, and over its ground (a tile's face, here a see-through fill with a stripe, which
// would show any misplacement of the ground in the pictures).
void LiveDerivedTest::cachedChartMatchesTheDrawing()
{
    QFETCH(QString, kind);
    QFETCH(double, ratio);
    QFETCH(bool, onGround);
    const QSize tile(240, 130);
    const QSize size(180, 70);
    // The chart's area starts at origin inside a 240 × 130 tile, as it would within a tile's face.
    const QPoint origin(24, 46);
    const auto canvasOfTile = [&] {
        QImage image((QSizeF(tile) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        return image;
    };
    QImage ground = canvasOfTile();
    if (onGround) {
        QPainter painter(&ground);
        painter.fillRect(QRect(QPoint(0, 0), tile), QColor(40, 90, 160, 120));
        painter.fillRect(QRect(0, 50, 240, 3), QColor(250, 250, 250, 200));
        painter.fillRect(QRect(100, 0, 2, 130), QColor(250, 40, 40, 255));
    }
    TileChartPainter cached(kind, LivePalette::CY());
    // The cached painter is given the tile's ground and the chart's place on it, so it can draw
    // that ground beneath the chart itself.
    cached.setGround(ground, origin);
    // The painted area may reach beyond the chart's own size but must cover it, and nothing
    // outside it may be touched.
    const QRect painted = cached.paintedArea(size).translated(origin);
    QVERIFY(painted.contains(QRect(origin, size)));
    for (double t : {0.0, 2.5}) {
        QImage image = canvasOfTile();
        {
            QPainter painter(&image);
            painter.translate(origin);
            // The rectangle passed is the whole tile in the chart's translated coordinates,
            // shifted by −origin.
            cached.paint(painter, QRect(QPoint(-origin.x(), -origin.y()), tile), size, ratio, t);
        }
        // The reference is the ground with the chart drawn fresh on top. Because image starts
        // blank, the cached painter must supply the ground within its painted area to match.
        QImage direct = ground.copy();
        {
            QPainter painter(&direct);
            painter.translate(origin);
            drawTileChart(painter, size, kind, t, LivePalette::CY());
        }
        // Within a step or two of 8-bit colour, but for a rare pixel of an antialiased curve that
        // Qt rasterises a little differently away from the picture's origin.
        int worst = 0;
        int beyondRounding = 0;
        // The painted area is scaled to device pixels, since pixel() works in those rather than in
        // logical units.
        const QRect pixels(painted.topLeft() * ratio, painted.size() * ratio);
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = direct.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                // beyondRounding counts pixels more than 2 steps apart. At most 4 such pixels may
                // occur, and none may differ by more than 16.
                beyondRounding += d > 2;
            }
        QVERIFY2(worst <= 16 && beyondRounding <= 4,
                 qPrintable(QStringLiteral("t=%1: %2 pixels differ, by up to %3").arg(t).arg(beyondRounding).arg(worst)));
        // Nothing outside where it says it paints.
        QCOMPARE(painted::largestDifference(image.copy(0, 0, int(tile.width() * ratio), int(painted.top() * ratio)),
                                            canvasOfTile().copy(0, 0, int(tile.width() * ratio), int(painted.top() * ratio))),
                 0);
    }
}

void LiveDerivedTest::chartLaidByHandMatchesQts_data()
{
    // Drawn straight onto a picture, a spark's area is filled column by column, and the bars and
    // their bright tops are laid by hand; under a clip, Qt fills an antialiased polygon, rounded
    // rectangles and rectangles. The pictures may differ only in the rounding of edges: the
    // area's top edge, which the line covers, and the bars' corners (measured: at most 22 steps
    // at a curve, 0.04–0.06 on average).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("worstAllowed");
    QTest::addColumn<double>("meanAllowed");
    // Two kinds, three ratios and three times give eighteen rows, each carrying its kind's allowed
    // worst and mean difference.
    for (const auto& [kind, worst, mean] : {std::tuple{"spark", 4, 0.05}, std::tuple{"bars", 24, 0.1}})
        for (double ratio : {1.0, 1.5, 2.0})
            for (double t : {0.0, 1.3, 7.9})
                QTest::addRow("%s %gx at %g s", kind, ratio, t) << QString::fromLatin1(kind) << ratio << t << worst << mean;
}

void LiveDerivedTest::chartLaidByHandMatchesQts()
{
    QFETCH(QString, kind);
    QFETCH(double, ratio);
    QFETCH(double, t);
    QFETCH(int, worstAllowed);
    QFETCH(double, meanAllowed);
    // A fractional width leaves the right edge inside a pixel at ratios 1 and 1.5 (181.5 and
    // 272.25 device pixels), so the rounding of that edge is exercised.
    const QSizeF size(181.5, 73);
    const auto draw = [&](bool clipped) {
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The clip covers the whole picture and hides nothing; its presence alone selects the
        // clipped way of drawing.
        if (clipped)
            painter.setClipRect(QRectF(QPointF(0, 0), size));
        drawTileChartMotion(painter, size, kind, t, LivePalette::VI());
        return image;
    };
    const QImage byHand = draw(false);
    const QImage byQt = draw(true);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < byHand.height(); ++y)
        for (int x = 0; x < byHand.width(); ++x) {
            const QRgb a = byHand.pixel(x, y);
            const QRgb b = byQt.pixel(x, y);
            const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            worst = std::max(worst, d);
            sum += d;
        }
    // The mean spreads the total difference over every pixel. A few large edge differences can
    // pass, while small differences spread everywhere would fail.
    const double mean = sum / (byHand.width() * byHand.height());
    QVERIFY2(worst <= worstAllowed, qPrintable(QString::number(worst)));
    QVERIFY2(mean < meanAllowed, qPrintable(QString::number(mean)));
}

// QTEST_GUILESS_MAIN creates only a core application, since every case here paints into a QImage
// and shows no widget.
QTEST_GUILESS_MAIN(LiveDerivedTest)
#include "test_live_derived.moc"
