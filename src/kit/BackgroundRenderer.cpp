#include "BackgroundRenderer.h"

#include "BackgroundScene.h"
#include "WorldMap.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zd::background {

namespace {
constexpr double Trail = 0.26;
constexpr double TwoPi = 2 * std::numbers::pi;

QImage canvas(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}
} // namespace

void BackgroundRenderer::prepare(QSize size, qreal ratio)
{
    if (size == m_size && ratio == m_ratio)
        return;
    m_size = size;
    m_ratio = ratio;
    const MapBand band = mapBand(size);
    const double radius = cellDiameter(0) / 2;

    m_cells.clear();
    m_cells.reserve(size_t(WorldMap::grid().landCells().size()));
    for (const WorldMap::Cell& cell : WorldMap::grid().landCells()) {
        const QPointF c = cellCentre(band, cell.row, cell.column);
        const QRectF footprint(QPointF(std::floor(c.x() - radius), std::floor(c.y() - radius)),
                               QPointF(std::ceil(c.x() + radius), std::ceil(c.y() + radius)));
        m_cells.push_back({beamAngle(band, c), c, cell.column, footprint});
    }
    std::sort(m_cells.begin(), m_cells.end(), [](const Cell& a, const Cell& b) { return a.angle < b.angle; });

    m_base = canvas(size, ratio);
    m_base.fill(fillColour());
    {
        QPainter p(&m_base);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Cell& cell : m_cells) {
            p.setBrush(cellColour(cell.column, 0));
            p.drawEllipse(cell.centre, radius, radius);
        }
    }
    m_vignette = canvas(size, ratio);
    m_vignette.fill(Qt::transparent);
    {
        QPainter p(&m_vignette);
        drawVignette(p, size);
    }
}

template <typename Visit>
void BackgroundRenderer::forEachLitCell(double sweep, Visit&& visit) const
{
    // Angles run over (−π, π]; the trail (sweep − 0.26, sweep] may lie a turn higher or lower.
    for (const double shift : {-TwoPi, 0.0, TwoPi}) {
        const double lo = sweep - Trail + shift;
        const double hi = sweep + shift;
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), lo, [](const Cell& c, double v) { return c.angle < v; });
        for (; it != m_cells.end() && it->angle <= hi; ++it) {
            const double g = cellGlow(behindBeam(sweep, it->angle));
            if (g > 0)
                visit(*it, g);
        }
    }
}

void BackgroundRenderer::draw(QPainter& painter, QSize size, double t, double energy)
{
    [[maybe_unused]] const double clamped = std::clamp(energy, 0.0, 2.0);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    prepare(size, ratio);
    const double sweep = sweepAngle(t);

    painter.save();
    painter.drawImage(QPointF(0, 0), m_base);
    // The trail's cells are drawn afresh, so their unlit dots are cleared first.
    forEachLitCell(sweep, [&](const Cell& cell, double) { painter.fillRect(cell.footprint, fillColour()); });
    painter.setRenderHint(QPainter::Antialiasing);
    drawStars(painter, size, t);
    painter.setPen(Qt::NoPen);
    forEachLitCell(sweep, [&](const Cell& cell, double g) {
        const double r = cellDiameter(g) / 2;
        painter.setBrush(cellColour(cell.column, g));
        painter.drawEllipse(cell.centre, r, r);
    });
    drawBeam(painter, size, t);
    drawCityMarkers(painter, size, t);
    drawComet(painter, size, t);
    painter.drawImage(QPointF(0, 0), m_vignette);
    painter.restore();
}

} // namespace zd::background
