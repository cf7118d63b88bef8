/*
 * Builds the Ledger Usage page from fixed data: four tiles from ledgerTiles, each a glass panel
 * with a figure line and a trend arrow coloured by trendMarker, and a BarChart of weeklyTokens.
 * The chart's geometry comes from barRects, which drawBarChart paints, while weekUsageText gives
 * the same values as words for screen readers. BarChart keeps GlowRoom free on every side for the
 * glow and draws its bars inside chartRect.
 */
#include "LedgerUsage.h"

#include "FigureLine.h"
#include "PanelText.h"
#include "SymbolView.h"

#include "kit/Shadow.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveTheme.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zd {

namespace {
constexpr double BarGap = 8;
constexpr double MinimumBar = 2;
constexpr double BarCorner = 3;
} // namespace

QList<Tile> ledgerTiles()
{
    using Trend = Tile::Trend;
    // The values are display strings with their grouping already written in, not numbers.
    return {
        {QCoreApplication::translate("Panels", "Today"), QStringLiteral("12,308"), QCoreApplication::translate("Panels", "tokens"), Trend::Up, QStringLiteral("+18%")},
        {QCoreApplication::translate("Panels", "This week"), QStringLiteral("84,217"), QCoreApplication::translate("Panels", "tokens"), Trend::Up, QStringLiteral("+6%")},
        {QCoreApplication::translate("Panels", "Files RAG"), QStringLiteral("326"), QCoreApplication::translate("Panels", "ingested"), Trend::Flat, QStringLiteral("—")},
        {QCoreApplication::translate("Panels", "Queries"), QStringLiteral("1,402"), QCoreApplication::translate("Panels", "answered"), Trend::Up, QStringLiteral("+22%")},
    };
}

TrendMarker trendMarker(Tile::Trend trend)
{
    switch (trend) {
    case Tile::Trend::Up: return {QStringLiteral("arrow.up.right"), ZuveTheme::okGreen()};
    case Tile::Trend::Down: return {QStringLiteral("arrow.down.right"), ZuveTheme::errRed()};
    // Flat breaks out to the shared fallback below, which also serves any value outside the enum.
    case Tile::Trend::Flat: break;
    }
    return {QStringLiteral("arrow.right"), ZuveTheme::textFaint()};
}

QString trendWord(Tile::Trend trend)
{
    switch (trend) {
    case Tile::Trend::Up: return QCoreApplication::translate("Panels", "rising");
    case Tile::Trend::Down: return QCoreApplication::translate("Panels", "falling");
    case Tile::Trend::Flat: break;
    }
    return QCoreApplication::translate("Panels", "steady");
}

QList<int> weeklyTokens()
{
    return {3200, 5800, 4100, 9200, 7300, 8800, 12308};
}

QString weekUsageText(const QList<int>& values)
{
    // The figures are grouped as the tiles write them, whatever the system's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList days;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // ago counts back from the last entry: with seven values, index 0 is 6 days ago and index
        // 6 is today, so the text starts "6 days ago 3,200 tokens".
        const qsizetype ago = values.size() - 1 - i;
        const QString day = ago == 0 ? QCoreApplication::translate("Panels", "today")
            : ago == 1               ? QCoreApplication::translate("Panels", "yesterday")
                                     : QCoreApplication::translate("Panels", "%1 days ago").arg(ago);
        days << QCoreApplication::translate("Panels", "%1 %2 tokens").arg(day, english.toString(values[i]));
    }
    return days.join(QStringLiteral("; "));
}

QList<QRectF> barRects(QSizeF size, const QList<int>& values)
{
    QList<QRectF> bars;
    if (values.isEmpty())
        return bars;
    int peak = *std::max_element(values.begin(), values.end());
    // A peak of zero or less is raised to 1, so an all-zero week divides by 1 rather than by zero
    // and every bar falls back to MinimumBar.
    if (peak < 2)
        peak = 1;
    const qsizetype n = values.size();
    // The n - 1 gaps come off first and the rest is shared: at 356 wide with seven bars, (356 -
    // 48) / 7 = 44 per bar, placed at x = 0, 52, 104 and so on.
    const double width = (size.width() - BarGap * double(n - 1)) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Heights scale against the peak: at 130 high with a peak of 12308, the 3200 day gets
        // about 33.8 and the peak bar the full 130; the floor of 2 keeps a zero day visible.
        const double height = std::max(MinimumBar, size.height() * values[i] / peak);
        bars.append(QRectF(i * (width + BarGap), size.height() - height, width, height));
    }
    return bars;
}

void drawBarChart(QPainter& painter, QSizeF size, const QList<int>& values)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ShadowStyle glow{withOpacity(ZuveTheme::zuveBlue(), 0.4), 6, {0, 2}, BarCorner};
    const QList<QRectF> bars = barRects(size, values);
    // Every glow goes down before any fill, so no bar's glow spreads over a neighbour's body.
    for (const QRectF& bar : bars)
        paintShadow(painter, bar, glow);
    painter.setPen(Qt::NoPen);
    for (const QRectF& bar : bars) {
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, ZuveTheme::zuveBlue());
        fill.setColorAt(1, ZuveTheme::zuveBlueDeep());
        painter.setBrush(fill);
        // The corner never exceeds half the bar's width or height, so a 2-high bar gets corners of
        // 1 and still draws as a rounded rectangle.
        const double corner = std::min({BarCorner, bar.width() / 2, bar.height() / 2});
        painter.drawRoundedRect(bar, corner, corner);
    }
    painter.restore();
}

namespace {
// A screen reader announces the bars as a chart rather than as an empty pane.
QAccessibleInterface* chartInterface(const QString& className, QObject* object)
{
    // Qt asks each installed factory by class name; returning null for anything else leaves other
    // widgets to the default interfaces.
    if (className == QLatin1String("zd::BarChart") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}
} // namespace

BarChart::BarChart(QList<int> values, QWidget* parent) : QWidget(parent), m_values(std::move(values))
{
    // The static's initializer runs once per process, so the factory is installed once however
    // many charts are built.
    static const bool installed = (QAccessible::installFactory(chartInterface), true);
    Q_UNUSED(installed);
    // The fixed height is 130 + 2 × 12 = 154 pixels; the width follows the layout.
    setFixedHeight(ChartHeight + 2 * GlowRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QCoreApplication::translate("Panels", "7-day usage"));
    // The description is built once, from the values given to the constructor.
    setAccessibleDescription(weekUsageText(m_values));
}

QRectF BarChart::chartRect() const
{
    // Shrinking by GlowRoom on every side leaves the chart 130 high inside the 154-high widget.
    return QRectF(rect()).adjusted(GlowRoom, GlowRoom, -GlowRoom, -GlowRoom);
}

void BarChart::paintEvent(QPaintEvent* event)
{
    m_cache.paint(this, event, [this](QPainter& painter) {
        const QRectF chart = chartRect();
        // Translating to the chart's corner lets drawBarChart work from (0, 0) in chart
        // coordinates.
        painter.translate(chart.topLeft());
        drawBarChart(painter, chart.size(), m_values);
    });
}

namespace {
QWidget* makeTile(const Tile& tile, QWidget* parent)
{
    auto* glass = new ZuveGlass(18, parent);
    auto* stack = new QVBoxLayout(glass);
    stack->setContentsMargins(0, 0, 0, 0); // the glass pads its content itself
    stack->setSpacing(6);
    stack->addWidget(styledLabel(tile.label, labelAsWritten(10), ZuveTheme::textDim(), glass));
    // The 28-point value and its 11-point unit share one FigureLine, so the unit drops under the
    // figure when the tile is narrow.
    stack->addWidget(new FigureLine(styledLabel(tile.value, {systemFont(28, QFont::DemiBold)}, ZuveTheme::textPrimary(), glass),
                                    styledLabel(tile.unit, zuveBody(11), ZuveTheme::textFaint(), glass), glass));
    const TrendMarker marker = trendMarker(tile.trend);
    auto* trend = new QHBoxLayout;
    trend->setSpacing(4);
    trend->addWidget(new SymbolView(marker.symbol, 9, marker.colour, glass), 0, Qt::AlignVCenter);
    trend->addWidget(styledLabel(tile.delta, {systemFont(10)}, marker.colour, glass), 0, Qt::AlignVCenter);
    trend->addStretch(1);
    stack->addLayout(trend);
    stack->addStretch(1); // a tile made taller by its neighbours keeps its content at the top
    // For the first tile this reads "Today: 12,308 tokens, +18%".
    glass->setAccessibleName(QStringLiteral("%1: %2 %3, %4").arg(tile.label, tile.value, tile.unit, tile.delta));
    glass->setAccessibleDescription(trendWord(tile.trend)); // the arrow says it only to the eye
    return glass;
}
} // namespace

LedgerUsageView::LedgerUsageView(QWidget* parent)
    : PanelPage(QCoreApplication::translate("Panels", "Ledger Usage"), QCoreApplication::translate("Panels", "Tokens consumed, files ingested, queries served."), parent)
{
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (const Tile& tile : ledgerTiles()) {
        QWidget* made = makeTile(tile, content());
        // Equal widths: each tile's share of the row is set by its stretch alone, but never below
        // what its content needs.
        made->setMinimumWidth(made->minimumSizeHint().width());
        made->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tiles->addWidget(made, 1);
    }
    column()->addLayout(tiles);

    auto* history = new ZuveGlass(18, content());
    // The chart's glow takes up the glass's padding at the sides and bottom.
    constexpr int Pad = 16 - BarChart::GlowRoom;
    // Pad is 16 - 12 = 4; with the chart's 12-pixel glow room inside it, the bars end up 16 from
    // the glass edges at the sides and bottom, matching the 16 at the top.
    history->setContentsMargins(Pad, 16, Pad, Pad);
    auto* stack = new QVBoxLayout(history);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0); // the chart's glow room above its bars keeps it clear of the label
    QLabel* label = styledLabel(QCoreApplication::translate("Panels", "7-day usage"), labelAsWritten(11), ZuveTheme::textDim(), history);
    // The same GlowRoom on the label lines its text up with the left edge of the bars.
    label->setContentsMargins(BarChart::GlowRoom, 0, BarChart::GlowRoom, 0);
    stack->addWidget(label);
    m_chart = new BarChart(weeklyTokens(), history);
    stack->addWidget(m_chart);
    column()->addWidget(history);
    column()->addStretch(1);
}

} // namespace zd
