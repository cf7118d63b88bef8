/*
 * Paints the glass panel and the glass tile and wraps each in a container widget that draws it
 * through a PaintCache, over a ShadowBehind made at construction. Both painting functions save and
 * restore the painter, so callers keep their own state.
 */
#include "ZuveGlass.h"

#include "CornerTicks.h"
#include "Material.h"
#include "Shadow.h"
#include "ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace zd {

namespace {
constexpr double TileCorner = 14;

ShadowStyle glassShadow(double corner)
{
    // Black at 0.45, radius 18, offset 8 down, rounded to the panel's corner.
    return {rgb(0, 0, 0, 0.45), 18, {0, 8}, corner};
}

ShadowStyle tileShadow(const QColor& accent)
{
    // The accent at 0.14 and radius 16, centred with no offset, on the tile's fixed corner.
    return {withOpacity(accent, 0.14), 16, {0, 0}, TileCorner, true};
}

QPainterPath rounded(const QRectF& rect, double corner)
{
    QPainterPath path;
    path.addRoundedRect(rect, corner, corner);
    return path;
}
} // namespace

void paintGlass(QPainter& painter, const QRectF& rect, double corner)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, corner), ZuveTheme::panelBase());
    painter.setPen(QPen(ZuveTheme::panelStroke(), 1));
    painter.setBrush(Qt::NoBrush);
    // The outline sits half a pixel inside, so the 1-wide pen stays within rect.
    painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), corner));
    painter.restore();
}

void paintGlassTile(QPainter& painter, const QRectF& rect, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rounded(rect, TileCorner);
    painter.fillPath(shape, ultraThinMaterial());
    painter.fillPath(shape, withOpacity(accent, 0.05));
    painter.setPen(QPen(withOpacity(accent, 0.24), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), TileCorner));
    // drawCornerTicks draws from the origin, so the painter moves to the tile's corner first;
    // restore undoes the move.
    painter.translate(rect.topLeft());
    drawCornerTicks(painter, rect.size(), accent);
    painter.restore();
}

ZuveGlass::ZuveGlass(double corner, QWidget* parent) : QWidget(parent), m_corner(corner)
{
    setContentsMargins(16, 16, 16, 16);
    new ShadowBehind(this, glassShadow(corner));
}

void ZuveGlass::paintEvent(QPaintEvent* event)
{
    m_cache.paint(this, event, [this](QPainter& painter) { paintGlass(painter, rect(), m_corner); });
}

GlassTile::GlassTile(QColor accent, QWidget* parent) : QWidget(parent), m_accent(std::move(accent))
{
    new ShadowBehind(this, tileShadow(m_accent));
}

void GlassTile::paintEvent(QPaintEvent* event)
{
    m_cache.paint(this, event, [this](QPainter& painter) { paintGlassTile(painter, rect(), m_accent); });
}

} // namespace zd
