// The Ledger Usage panel's figures and its bar chart: the bars' geometry for the week's totals and
// the edge cases of the scale, and what the drawing really paints.
#include "Painted.h"

#include "panels/FigureLine.h"
#include "panels/LedgerUsage.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace zd;

class PanelsLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void barsOfTheWeek();
    void barsAtTheEdgesOfTheScale_data();
    void barsAtTheEdgesOfTheScale();
    void chartPaintsTheBarsWithTheirGradient();
    void chartIsCachedAtThePixelRatio();
    void tilesAndTheirTrends();
    void unitSharesTheFiguresBaselineOrGoesUnder();
    void chartReadsItsSevenDays();
    void tileReadsItsTrend_data();
    void tileReadsItsTrend();
};

namespace {
// Searches depth-first and returns the first node, in child order, with this name and role. The
// default role Client is the one tileReadsItsTrend looks for, and unlike named::find this search
// does not skip invisible nodes.
QAccessibleInterface* findNamed(QAccessibleInterface* node, const QString& name, QAccessible::Role role = QAccessible::Client)
{
    if (!node)
        return nullptr;
    if (node->text(QAccessible::Name) == name && node->role() == role)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = findNamed(node->child(i), name, role))
            return found;
    return nullptr;
}
} // namespace

void PanelsLedgerTest::barsOfTheWeek()
{
    const QList<int> week = weeklyTokens();
    QCOMPARE(week, (QList<int>{3200, 5800, 4100, 9200, 7300, 8800, 12308}));
    const QSizeF size(700, 130);
    // The week's largest value, today's 12308, sets the scale. Bars are separated by gaps of 8,
    // with six gaps across seven bars.
    const QList<QRectF> bars = barRects(size, week);
    QCOMPARE(bars.size(), 7);
    const double width = (700 - 8 * 6) / 7.0; // 93.142857…
    for (int i = 0; i < 7; ++i) {
        const QString row = QStringLiteral("bar %1").arg(i);
        QVERIFY2(qFuzzyCompare(bars[i].width(), width), qPrintable(row));
        // One is added on both sides because qFuzzyCompare cannot match a value against zero, and
        // bar 0's left edge is exactly 0.
        QVERIFY2(qFuzzyCompare(bars[i].left() + 1, i * (width + 8) + 1), qPrintable(row));
        QVERIFY2(qFuzzyCompare(bars[i].bottom(), 130.0), qPrintable(row)); // bottom-aligned
        // Height is the value's share of the peak. For example, 9200 gives 130 × 9200 / 12308 ≈
        // 97.17.
        QVERIFY2(qFuzzyCompare(bars[i].height(), 130.0 * week[i] / 12308), qPrintable(row));
    }
    QCOMPARE(bars.last().height(), 130.0); // today's is the tallest and fills the chart
    QCOMPARE(bars.last().top(), 0.0);
    // Six steps of 101.142857 put the last bar's left edge at 606.857, and its width of 93.142857
    // ends it at 700.
    QVERIFY(qFuzzyCompare(bars.last().right(), 700.0)); // the row spans the width exactly
    QVERIFY(qFuzzyCompare(bars[0].height(), 130.0 * 3200 / 12308)); // 33.80…
}

void PanelsLedgerTest::barsAtTheEdgesOfTheScale_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<double>>("heights");
    // In a 300 by 100 chart the least height is 2. Zero, negative and tiny values (1 of 1000 would
    // be 0.1) are raised to it, and an all-zero list still yields bars despite its zero peak.
    QTest::newRow("all zero: every bar at the least height") << QList<int>{0, 0, 0} << QList<double>{2, 2, 2};
    QTest::newRow("peak 1 fills the chart") << QList<int>{0, 1} << QList<double>{2, 100};
    QTest::newRow("peak 2 is the scale") << QList<int>{1, 2} << QList<double>{50, 100};
    QTest::newRow("tiny share held at 2") << QList<int>{1, 1000} << QList<double>{2, 100};
    QTest::newRow("one value") << QList<int>{7} << QList<double>{100};
    QTest::newRow("negative held at 2") << QList<int>{-5, 10} << QList<double>{2, 100};
    QTest::newRow("none") << QList<int>{} << QList<double>{};
}

void PanelsLedgerTest::barsAtTheEdgesOfTheScale()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<double>, heights);
    const QList<QRectF> bars = barRects(QSizeF(300, 100), values);
    QList<double> got;
    for (const QRectF& bar : bars) {
        got.append(bar.height());
        QCOMPARE(bar.bottom(), 100.0);
    }
    QCOMPARE(got, heights);
    // With no gaps to leave, a lone bar takes the full width.
    if (values.size() == 1)
        QCOMPARE(bars[0].width(), 300.0);
}

void PanelsLedgerTest::chartPaintsTheBarsWithTheirGradient()
{
    const QSize size(700, 130);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        drawBarChart(painter, size, weeklyTokens());
    }
    const QList<QRectF> bars = barRects(size, weeklyTokens());
    const QRectF tallest = bars.last();
    // Rows 2 and 127 lie near the top and bottom of the tallest bar, which spans 0 to 130, where
    // the gradient should be at its two ends.
    const QColor top = image.pixelColor(tallest.center().toPoint().x(), 2);
    const QColor bottom = image.pixelColor(tallest.center().toPoint().x(), 127);
    QVERIFY2(painted::close(top, ZuveTheme::zuveBlue(), 30), qPrintable(top.name()));
    QVERIFY2(painted::close(bottom, ZuveTheme::zuveBlueDeep(), 30), qPrintable(bottom.name()));
    // Above the first bar only the glow may show, far dimmer than a bar.
    const QColor aboveFirst = image.pixelColor(bars[0].center().toPoint().x(), int(bars[0].top()) - 20);
    // The first bar's top is at 130 − 33.80 ≈ 96.2, so this samples row 76, twenty rows above it.
    QVERIFY2(aboveFirst.lightness() < 30, qPrintable(aboveFirst.name()));
    // Between two bars, halfway down, no bar is painted.
    const QColor gap = image.pixelColor(int(bars[0].right() + 4), 120);
    // x = int(93.14 + 4) = 97 lies inside the 8-wide gap between the first two bars, and y = 120
    // is near their deepest colour. Even a wide tolerance must not match there.
    QVERIFY2(!painted::close(gap, ZuveTheme::zuveBlueDeep(), 80), qPrintable(gap.name()));
    // The first bar's top edge stands where its height puts it.
    const int x = bars[0].center().toPoint().x();
    // Row 98 lies inside the first bar and row 93 just above it, so the painted edge must fall
    // between them.
    QVERIFY(image.pixelColor(x, int(bars[0].top()) + 2).lightness() > 100);
    QVERIFY(image.pixelColor(x, int(bars[0].top()) - 3).lightness() < 100);
}

void PanelsLedgerTest::chartIsCachedAtThePixelRatio()
{
    BarChart chart(weeklyTokens());
    chart.resize(724, chart.height());
    QCOMPARE(chart.chartRect().height(), 130.0);
    QCOMPARE(chart.devicePixelRatioF(), 2.0); // the program runs at twice the density (see main)
    // On a screen of twice the density the tallest bar's top edge is sharp: the row of device
    // pixels just inside it has the bar's colour, the row just outside only the dim glow. A chart
    // drawn at one pixel per point and scaled up would blend the two rows.
    QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // An image of twice the widget's size with ratio 2 lets render draw in device pixels, as a
    // HiDPI screen would show them.
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    chart.render(&image, {}, {}, QWidget::DrawChildren);
    // barRects works in the chart area's own coordinates. The tallest bar is therefore moved by
    // chartRect's top-left into widget coordinates before being doubled to device pixels.
    const QRectF tallest = barRects(chart.chartRect().size(), weeklyTokens()).last().translated(chart.chartRect().topLeft());
    const int x = int(tallest.center().x() * 2);
    // edge is the first device row inside the bar, and edge − 1 is the row just above it.
    const int edge = int(tallest.top() * 2);
    const QColor inside = image.pixelColor(x, edge);
    const QColor outside = image.pixelColor(x, edge - 1);
    QVERIFY2(painted::close(inside, ZuveTheme::zuveBlue(), 40), qPrintable(inside.name()));
    QVERIFY2(outside.lightness() < 90, qPrintable(outside.name()));
}

void PanelsLedgerTest::tilesAndTheirTrends()
{
    // There are four tiles. The first shows today's total with a thousands separator, and the
    // third has no change, shown as an em dash with a flat trend.
    const QList<Tile> tiles = ledgerTiles();
    QCOMPARE(tiles.size(), 4);
    QCOMPARE(tiles[0].value, QStringLiteral("12,308"));
    QCOMPARE(tiles[2].delta, QStringLiteral("—"));
    QCOMPARE(tiles[2].trend, Tile::Trend::Flat);
    // Each trend maps to a symbol name and a theme colour: up is green, down is red, and flat
    // takes the faint text colour.
    const TrendMarker up = trendMarker(Tile::Trend::Up);
    const TrendMarker down = trendMarker(Tile::Trend::Down);
    const TrendMarker flat = trendMarker(Tile::Trend::Flat);
    QCOMPARE(up.symbol, QStringLiteral("arrow.up.right"));
    QCOMPARE(up.colour, ZuveTheme::okGreen());
    QCOMPARE(down.symbol, QStringLiteral("arrow.down.right"));
    QCOMPARE(down.colour, ZuveTheme::errRed());
    QCOMPARE(flat.symbol, QStringLiteral("arrow.right"));
    QCOMPARE(flat.colour, ZuveTheme::textFaint());
}

void PanelsLedgerTest::unitSharesTheFiguresBaselineOrGoesUnder()
{
    auto* figure = new QLabel(QStringLiteral("84,217"));
    figure->setFont(systemFont(28, QFont::DemiBold));
    auto* unit = new QLabel(QStringLiteral("tokens"));
    unit->setFont(systemFont(11));
    FigureLine line(figure, unit);
    line.show(); // a hidden widget hears of its size only when shown
    // both is the exact width at which the figure, the gap and the unit fit on one line.
    const int both = figure->sizeHint().width() + FigureLine::Gap + unit->sizeHint().width();
    // A label's baseline is its top plus its font's ascent, so equal values mean the two texts
    // stand on one line.
    const auto baseline = [](QLabel* label) { return label->y() + QFontMetrics(label->font()).ascent(); };

    line.resize(both, line.heightForWidth(both));
    QCOMPARE(unit->x(), figure->width() + FigureLine::Gap);
    QCOMPARE(baseline(unit), baseline(figure));
    QVERIFY(unit->geometry().bottom() <= line.height());

    // One pixel less and the unit drops to the start of a second line, below the figure, and the
    // line grows to the two heights added together.
    line.resize(both - 1, line.heightForWidth(both - 1));
    QCOMPARE(unit->x(), 0);
    QCOMPARE(unit->y(), figure->height());
    QCOMPARE(line.height(), figure->height() + unit->height());
    // The minimum width is less than the one-line width, so a layout may shrink the line into its
    // two-line form.
    QVERIFY(line.minimumSizeHint().width() < both);
    QCOMPARE(figure->width(), figure->sizeHint().width()); // neither is ever cut
    QCOMPARE(unit->width(), unit->sizeHint().width());
}

void PanelsLedgerTest::chartReadsItsSevenDays()
{
    LedgerUsageView view;
    view.resize(900, 700);
    view.show();
    QAccessibleInterface* chart = findNamed(QAccessible::queryAccessibleInterface(&view), QStringLiteral("7-day usage"), QAccessible::Chart);
    QVERIFY(chart);
    QCOMPARE(chart->object(), view.chart());
    // The description names each day, oldest first, with its total and a thousands separator. The
    // last two days are called yesterday and today.
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("6 days ago 3,200 tokens; 5 days ago 5,800 tokens; 4 days ago 4,100 tokens; "
                            "3 days ago 9,200 tokens; 2 days ago 7,300 tokens; yesterday 8,800 tokens; "
                            "today 12,308 tokens"));
}

void PanelsLedgerTest::tileReadsItsTrend_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trend");
    // Each tile's name joins its label, its figure with its unit, and its change. Its description
    // is the trend as a word.
    QTest::newRow("today") << QStringLiteral("Today: 12,308 tokens, +18%") << QStringLiteral("rising");
    QTest::newRow("week") << QStringLiteral("This week: 84,217 tokens, +6%") << QStringLiteral("rising");
    QTest::newRow("files") << QStringLiteral("Files RAG: 326 ingested, —") << QStringLiteral("steady");
    QTest::newRow("queries") << QStringLiteral("Queries: 1,402 answered, +22%") << QStringLiteral("rising");
    QTest::newRow("falling") << QString() << QStringLiteral("falling"); // no tile falls: the word alone
}

void PanelsLedgerTest::tileReadsItsTrend()
{
    QFETCH(QString, name);
    QFETCH(QString, trend);
    // An empty name marks the row that is checked through trendWord alone, with no view.
    if (name.isEmpty()) {
        QCOMPARE(trendWord(Tile::Trend::Down), trend);
        return;
    }
    LedgerUsageView view;
    view.resize(900, 700);
    view.show();
    QAccessibleInterface* tile = findNamed(QAccessible::queryAccessibleInterface(&view), name);
    QVERIFY2(tile, qPrintable(name));
    QCOMPARE(tile->text(QAccessible::Description), trend);
}

// The chart is drawn for a screen of twice the density, as on a HiDPI display.
int main(int argc, char* argv[])
{
    // This is set before QApplication is built, which is when Qt reads it. On a screen of ratio 1
    // the widgets then report a device pixel ratio of 2, which chartIsCachedAtThePixelRatio
    // checks.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PanelsLedgerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_panels_ledger.moc"
