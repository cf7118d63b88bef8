#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zd {

// The small animated chart at the foot of an action tile, drawn for time `t` (seconds since the
// reference date): "spark", "bars", "ring" or "dots"; any other kind draws the grid only.
void drawTileChart(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent);

// The two halves of that picture: what never moves (the grid, and the ring's ticks and track) and
// what moves with time. drawTileChart draws the first, then the second.
void drawTileChartStill(QPainter& painter, QSizeF size, const QString& kind, const QColor& accent);
void drawTileChartMotion(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent);

// The chart with its still half drawn once per size and pixel ratio and copied on every frame.
class TileChartPainter {
public:
    TileChartPainter(QString kind, QColor accent) : m_kind(std::move(kind)), m_accent(std::move(accent)) {}

    // Paints the chart into `area` (top-left at the painter's origin) of a device with `pixelRatio`.
    void paint(QPainter& painter, QSizeF area, double pixelRatio, double t);

private:
    QString m_kind;
    QColor m_accent;
    QImage m_still;
};

} // namespace zd
