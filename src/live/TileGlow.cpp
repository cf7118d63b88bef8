#include "TileGlow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <cmath>

namespace zd {

namespace {
// The shadow behind keeps the room the largest glow needs around the tile.
constexpr int Margin = 48;
} // namespace

TileGlow::TileGlow(QWidget* tile, QColor colour, double corner)
    : ShadowBehind(tile, ShadowStyle{colour, Margin / 2.0, {}, corner, true}), m_colour(std::move(colour)), m_corner(corner)
{
}

void TileGlow::setLook(double opacity, double radius, QRect shape)
{
    radius = std::clamp(std::round(radius), 0.0, MaxRadius);
    // Steps finer than a 256th of the glow's strength cannot be seen.
    if (std::abs(opacity - m_opacity) < 1.0 / 256 && radius == m_radius && shape == m_shape)
        return;
    m_opacity = opacity;
    m_radius = radius;
    m_shape = shape;
    update();
}

void TileGlow::paintEvent(QPaintEvent* event)
{
    QWidget* tile = target();
    if (!tile || m_opacity <= 0)
        return;
    const QRect tileRect = (m_shape.isEmpty() ? tile->rect() : m_shape).translated(Margin, Margin);
    if (m_pictureSize != size() || m_pictureRadius != m_radius || m_pictureShape != tileRect) {
        m_pictureSize = size();
        m_pictureRadius = m_radius;
        m_pictureShape = tileRect;
        m_picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(tileRect), m_corner, m_corner);
        picture.setClipPath(outside.subtracted(shape));
        paintShadow(picture, QRectF(tileRect), ShadowStyle{m_colour, m_radius, {}, m_corner, true});
    }
    // Inside the tile there is no glow: blending nothing there would cost as much as the glow.
    const int corner = int(std::ceil(m_corner));
    const QRegion inside = QRegion(tileRect.adjusted(corner, 0, -corner, 0)) | QRegion(tileRect.adjusted(0, corner, 0, -corner));
    const QRegion region = event->region() - inside;
    if (region.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(std::min(1.0, m_opacity));
    for (const QRect& r : region)
        painter.drawImage(r, m_picture, r);
}

} // namespace zd
