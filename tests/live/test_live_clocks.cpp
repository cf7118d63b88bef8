// The world clocks: the dot-matrix digits' geometry, the time in each city, and the strip
// moving on once a second.
#include "core/VirtualClock.h"
#include "live/DotTime.h"
#include "live/WorldClocks.h"
#include "kit/FrameClock.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace zd;

// Each slot is one Qt Test case, and every `_data` slot feeds its namesake row by row through
// QFETCH.
class LiveClocksTest : public QObject {
    Q_OBJECT

private slots:
    void dotTimeIsCentred_data();
    void dotTimeIsCentred();
    void unknownCharactersLeaveABlankCell();
    void dotTimePaintsItsSquares();
    void citiesShowTheirOwnTime_data();
    void citiesShowTheirOwnTime();
    void clocksMoveOnEverySecond();
    void citiesThatDoNotFitAreLeftOut_data();
    void citiesThatDoNotFitAreLeftOut();
};

void LiveClocksTest::dotTimeIsCentred_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("box");
    // The expected box is centred and 14 high, and its width is 12 per character less 2.
    // "12:34:56" gives 8 × 12 − 2 = 94, so left = (96 − 94) / 2 = 1 and top = (15 − 14) / 2 = 0.5.
    // One digit in 20 × 20 gives 10 wide at (5, 3).
    QTest::newRow("a clock cell") << "12:34:56" << QSizeF(96, 15) << QRectF(1, 0.5, 94, 14);
    QTest::newRow("one digit") << "7" << QSizeF(20, 20) << QRectF(5, 3, 10, 14);
    // Eleven characters need 11 × 12 − 2 = 130, more than the 96 available. The box then starts at
    // (96 − 130) / 2 = −17 and overhangs both sides, so centring is not clamped to the canvas.
    QTest::newRow("wider than the canvas") << "00:00:00:00" << QSizeF(96, 15) << QRectF(-17, 0.5, 130, 14);
}

void LiveClocksTest::dotTimeIsCentred()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, box);
    // dotTimeBox is given only the character count, so the box depends on the text's length and
    // not on which characters it holds.
    QCOMPARE(dotTimeBox(size, int(text.size())), box);
    const QList<QRectF> squares = dotTimeSquares(size, text);
    QRectF bounds;
    int lit = 0;
    // Each glyph is a list of rows whose '1' bytes mark lit dots, so counting them gives the
    // number of squares dotTimeSquares must return for the whole text.
    for (const QChar c : text)
        for (const QByteArray& row : dotGlyph(c))
            lit += int(row.count('1'));
    QCOMPARE(squares.size(), lit);
    for (const QRectF& s : squares) {
        QCOMPARE(s.size(), QSizeF(1.6, 1.6));
        QVERIFY(box.contains(s));
        bounds |= s;
    }
    // The lit dots reach the box's last row and column of squares.
    QVERIFY(bounds.bottom() > box.bottom() - 1);
}

void LiveClocksTest::unknownCharactersLeaveABlankCell()
{
    const QSizeF size(96, 15);
    const QList<QRectF> alone = dotTimeSquares(size, QStringLiteral("1"));
    // 'A' has no glyph, yet it must still take up a cell's width without lighting anything.
    QVERIFY(dotGlyph(u'A').isEmpty());
    const QList<QRectF> spaced = dotTimeSquares(size, QStringLiteral("1A1"));
    // The blank cell adds no squares, so "1A1" lights exactly twice what one "1" does.
    QCOMPARE(spaced.size(), 2 * alone.size());
    // The second "1" is two 12-point cells right of the first.
    const double first = spaced.first().left();
    // Squares come out in text order, so index alone.size() is the first square of the second "1".
    const double second = spaced[alone.size()].left();
    QCOMPARE(second - first, 24.0);
    // cell is the left edge of the middle character's 12-point cell in a three-character box, and
    // the loop checks that no square falls inside [cell, cell + 12).
    const double cell = dotTimeBox(size, 3).left() + 12;
    for (const QRectF& s : spaced)
        QVERIFY(s.right() < cell || s.left() >= cell + 12);
}

void LiveClocksTest::dotTimePaintsItsSquares()
{
    // A transparent ARGB image lets the alpha channel alone show where drawDotTime painted.
    QImage image(96, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        drawDotTime(p, image.size(), QStringLiteral("12:34:56"), Qt::white);
    }
    // "1" starts with the middle dot of its top row: x = 1 + 2 × 2, y = 0.5.
    QVERIFY(qAlpha(image.pixel(5, 1)) > 100);
    // Pixel (1, 1) is the first column of the "1" glyph's top row, which must stay unlit.
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    // Nothing outside the box.
    for (int y = 0; y < 15; ++y)
        QCOMPARE(qAlpha(image.pixel(0, y)) + qAlpha(image.pixel(95, y)), 0);
}

void LiveClocksTest::citiesShowTheirOwnTime_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("time");
    // Both instants are UTC, so each row's expected time is the zone's offset on that date applied
    // to 09:00:05 or 23:30:00. For example, Los Angeles is UTC−8 in December (01:00:05) and UTC−7
    // in July (16:30:00).
    const QDateTime winter(QDate(2026, 12, 1), QTime(9, 0, 5), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 1), QTime(23, 30, 0), Qt::UTC);
    QTest::newRow("SF in winter") << "America/Los_Angeles" << winter << "01:00:05";
    QTest::newRow("New York in winter") << "America/New_York" << winter << "04:00:05";
    QTest::newRow("London in winter") << "Europe/London" << winter << "09:00:05";
    QTest::newRow("Dubai") << "Asia/Dubai" << winter << "13:00:05";
    QTest::newRow("Tokyo") << "Asia/Tokyo" << winter << "18:00:05";
    QTest::newRow("SF in summer") << "America/Los_Angeles" << summer << "16:30:00";
    QTest::newRow("London in summer") << "Europe/London" << summer << "00:30:00";
    // Tokyo is UTC+9, so 23:30 UTC on 1 July reads 08:30 the next day; only the time of day is
    // shown, never the date.
    QTest::newRow("Tokyo past midnight") << "Asia/Tokyo" << summer << "08:30:00";
}

void LiveClocksTest::citiesShowTheirOwnTime()
{
    QFETCH(QString, zone);
    QFETCH(QDateTime, now);
    QFETCH(QString, time);
    QCOMPARE(clockCellTime(zone, now), time);
}

void LiveClocksTest::clocksMoveOnEverySecond()
{
    // The VirtualClock moves only when advanced, so each timeText read reflects exactly the
    // seconds added; at its start London's cell reads 09:00:00.
    VirtualClock clock;
    FrameClock frames(clock);
    WorldClocks clocks({{QStringLiteral("LONDON"), QStringLiteral("Europe/London")},
                        {QStringLiteral("NOWHERE"), QStringLiteral("Not/AZone")}},
                       clock);
    // The cell with an unrecognised zone is still created, and the two cells keep the order given.
    QCOMPARE(clocks.cells().size(), 2);
    QCOMPARE(clocks.cells()[0]->city(), QStringLiteral("LONDON"));
    QCOMPARE(clocks.cells()[0]->size(), QSize(114, 44));
    QCOMPARE(clocks.cells()[0]->timeText(), QStringLiteral("09:00:00"));
    clock.advance(1.0);
    QCOMPARE(clocks.cells()[0]->timeText(), QStringLiteral("09:00:01"));
    // Adding 59 more seconds carries 09:00:59 over into the next minute, 09:01:00.
    clock.advance(59.0);
    QCOMPARE(clocks.cells()[0]->timeText(), QStringLiteral("09:01:00"));
    // An unknown zone shows the system's time rather than nothing.
    QCOMPARE(clocks.cells()[1]->timeText(), clock.now().toLocalTime().toString(QStringLiteral("HH:mm:ss")));
}

void LiveClocksTest::citiesThatDoNotFitAreLeftOut_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("spacing");
    QTest::newRow("all five at ease") << 5 << 114 << 8;
    QTest::newRow("all five closed up") << 5 << 100 << 2;
    QTest::newRow("three") << 3 << 108 << 4;
    QTest::newRow("none") << 0 << 114 << 8;
}

// The first cities stay, in their order, as wide and as far apart as the row is told; each still
// paints its whole time inside its frame.
void LiveClocksTest::citiesThatDoNotFitAreLeftOut()
{
    QFETCH(int, shown);
    QFETCH(int, cell);
    QFETCH(int, spacing);
    VirtualClock clock;
    const QList<ClockZone> zones{{"SF", "America/Los_Angeles"}, {"NEW YORK", "America/New_York"}, {"LONDON", "Europe/London"},
                                 {"DUBAI", "Asia/Dubai"}, {"TOKYO", "Asia/Tokyo"}};
    WorldClocks clocks(zones, clock);
    // Before arrange, the row asks for all five cells at 114 wide with 8 between them: 5 × 114 + 4
    // × 8 = 602.
    QCOMPARE(clocks.sizeHint(), QSize(5 * 114 + 4 * 8, 44));
    clocks.arrange(shown, cell, spacing);
    clocks.show();
    // For example, three cells of 108 with gaps of 4 need 3 × 108 + 2 × 4 = 332. With none shown
    // the width is 0, not −spacing.
    QCOMPARE(clocks.sizeHint(), QSize(shown > 0 ? shown * cell + (shown - 1) * spacing : 0, 44));
    int visible = 0;
    for (int i = 0; i < clocks.cells().size(); ++i) {
        ClockCell* city = clocks.cells()[i];
        const bool on = !city->isHidden();
        // Cells past the shown count are hidden rather than removed, so cells() still returns all
        // five.
        QCOMPARE(on, i < shown);
        visible += on;
        if (!on)
            continue;
        // Cell i starts i steps of cell + spacing from the left and always takes the full 44
        // height. For example, the third cell of the "three" row starts at 2 × (108 + 4) = 224.
        QCOMPARE(city->geometry(), QRect(i * (cell + spacing), 0, cell, 44));
        // The digits' lit dots stay clear of the frame's left and right edges.
        const QImage face = city->grab().toImage();
        // The sampled row is 8 below the face's middle, which is 30 for a 44-high face.
        const int middle = face.height() / 2 + 8;
        for (const int x : {0, 1, face.width() - 2, face.width() - 1}) {
            const QColor edge = face.pixelColor(x, middle);
            // A pixel fails only if its red is at least 200 and its green at least 100. The first
            // two and last two columns must hold no such pixel.
            QVERIFY2(edge.red() < 200 || edge.green() < 100, qPrintable(QStringLiteral("x=%1").arg(x)));
        }
    }
    QCOMPARE(visible, shown);
}

// QTEST_MAIN creates a full application, which show() and grab() on the clock cells need.
QTEST_MAIN(LiveClocksTest)
#include "test_live_clocks.moc"
