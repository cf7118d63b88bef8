#pragma once

#include "PanelPage.h"

#include "kit/PaintCache.h"

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

namespace zd {

// One summary figure of the ledger.
struct Tile {
    enum class Trend { Up, Down, Flat };
    QString label;
    QString value;
    QString unit;
    Trend trend;
    QString delta;
};
QList<Tile> ledgerTiles();

// How a trend is marked: its arrow and the colour of the arrow and the delta.
struct TrendMarker {
    QString symbol;
    QColor colour;
};
TrendMarker trendMarker(Tile::Trend trend);
// The trend as a screen reader says it: "rising", "falling" or "steady".
QString trendWord(Tile::Trend trend);

// The seven daily token totals, oldest first; the last is today's.
QList<int> weeklyTokens();
// The chart's bars read aloud, oldest first: "6 days ago 3,200 tokens; …; today 12,308 tokens".
QString weekUsageText(const QList<int>& values);

// The bars of a chart of `values` in `size`: bottom-aligned, 8 apart, of equal width, each as
// tall as its share of the largest value and never under 2.
QList<QRectF> barRects(QSizeF size, const QList<int>& values);
// Draws those bars: rounded, filled top to bottom from the accent to its deep shade, glowing.
void drawBarChart(QPainter& painter, QSizeF size, const QList<int>& values);

// The bar chart of `values`; its glow spills `GlowRoom` past the chart on every side, so the
// widget is that much larger than the chart itself.
class BarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int GlowRoom = 12;
    static constexpr int ChartHeight = 130;

    explicit BarChart(QList<int> values, QWidget* parent = nullptr);
    const QList<int>& values() const { return m_values; }
    // Where the chart itself lies in the widget.
    QRectF chartRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_values;
    PaintCache m_cache;
};

// The "Ledger Usage" section: four summary tiles and the week's tokens as bars. All fixed figures.
class LedgerUsageView : public PanelPage {
    Q_OBJECT
public:
    explicit LedgerUsageView(QWidget* parent = nullptr);
    BarChart* chart() const { return m_chart; }

private:
    BarChart* m_chart;
};

} // namespace zd
