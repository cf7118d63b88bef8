#include "TileGlow.h"

#include "kit/PoolThreadPainting.h"
#include "kit/RegionBlit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <cmath>

namespace zd {

namespace {
// The shadow behind keeps the room the largest glow needs around the tile.
constexpr int Margin = 48;

// Whole pixels inside a rounded rectangle: two crossed rectangles clear of its corners.
QRegion crossWithin(const QRect& rect, int corner)
{
    return QRegion(rect.adjusted(1, corner, -1, -corner)) + QRegion(rect.adjusted(corner, 1, -corner, -1));
}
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
    // Inside the tile no glow is drawn, before or after: a glow that changes leaves the tile, and
    // everything under it, alone.
    const int corner = int(std::ceil(m_corner));
    const QRegion before = crossWithin(tileRect(), corner);
    m_opacity = opacity;
    m_radius = radius;
    m_shape = shape;
    followShape();
    // Only where the glow can be seen: the rest of its room is left to what lies beneath.
    QRegion changed = QRegion(rect()) - (before & crossWithin(tileRect(), corner));
    if (!mask().isEmpty())
        changed &= mask();
    update(changed);
}

QRect TileGlow::tileRect() const
{
    const QWidget* tile = target();
    const QRect shape = m_shape.isEmpty() && tile ? tile->rect() : m_shape;
    return shape.translated(Margin, Margin);
}

QRegion TileGlow::inside() const
{
    return clearInside(tileRect(), m_corner);
}

void TileGlow::preparePicture()
{
    const QRect tileRect = this->tileRect();
    if (m_pictureSize == size() && m_pictureRadius == m_radius && m_pictureShape == tileRect)
        return;
    m_pictureSize = size();
    m_pictureRadius = m_radius;
    m_pictureShape = tileRect;
    m_maskThreshold = -1;
    m_picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    // A blur over the whole picture: one handoff to the pool rather than one for each of its fills.
    paintOnPoolThread([&] {
        QPainter picture(&m_picture);
        picture.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(tileRect), m_corner, m_corner);
        picture.setClipPath(outside.subtracted(shape));
        paintShadow(picture, QRectF(tileRect), ShadowStyle{m_colour, m_radius, {}, m_corner, true});
    });
}

void TileGlow::followShape()
{
    // The glow is a ring around the tile, as far out as it can be seen: masked to it, it is not
    // repainted when only something inside the tile changes (the tile's chart, every frame), or
    // a neighbour a little way off, as a widget under a see-through one otherwise would be.
    if (!target() || size().isEmpty())
        return;
    preparePicture();
    // Made for the strongest glow yet (in tenths), so that a glow whose strength wavers does not
    // change its mask, and with it repaint all around, from frame to frame.
    if (m_maskThreshold >= 0 && m_opacity <= m_maskOpacity)
        return;
    m_maskOpacity = std::min(1.0, std::ceil(std::max(m_opacity, m_maskOpacity) * 10) / 10);
    // Pixels whose strength at that opacity stays under half a step of 8-bit colour show nothing.
    const int threshold = m_maskOpacity <= 0 ? 256 : int(std::ceil(0.5 / m_maskOpacity));
    if (threshold == m_maskThreshold)
        return;
    m_maskThreshold = threshold;
    QRegion seen;
    const int width = m_picture.width();
    for (int y = 0; y < m_picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        int left = 0;
        while (left < width && qAlpha(line[left]) < threshold)
            ++left;
        if (left == width)
            continue;
        int right = width - 1;
        while (qAlpha(line[right]) < threshold)
            --right;
        seen += QRect(left, y, right - left + 1, 1);
    }
    seen -= inside();
    // A tile whose outline changes from frame to frame (one that grows as it glows) keeps the
    // ring of every outline it has had: a mask that followed each outline would repaint all
    // around the tile each frame, and one that only grows settles at the largest glow. The
    // outlines lie within one another, so the ring of a smaller one covers the band a larger
    // one's inside leaves out.
    if (!m_shape.isEmpty() && m_maskSize == size())
        seen += m_maskRegion;
    m_maskSize = size();
    if (seen == m_maskRegion)
        return;
    m_maskRegion = seen;
    // An empty mask would be no mask at all.
    setMask(seen.isEmpty() ? QRegion(0, 0, 1, 1) : seen);
}

void TileGlow::resizeEvent(QResizeEvent* event)
{
    ShadowBehind::resizeEvent(event);
    followShape();
}

void TileGlow::paintEvent(QPaintEvent* event)
{
    QWidget* tile = target();
    if (!tile || m_opacity <= 0)
        return;
    preparePicture();
    // Inside the tile there is no glow: blending nothing there would cost as much as the glow.
    const QRegion region = event->region() - inside();
    if (region.isEmpty())
        return;
    QPainter painter(this);
    const double opacity = std::min(1.0, m_opacity);
    if (const QImage* faded = fadedPicture(opacity)) {
        drawImageOver(painter, region, *faded);
    } else {
        painter.setOpacity(opacity);
        drawImageOver(painter, region, m_picture);
    }
    m_paintsAtOpacity = opacity == m_lastPaintedOpacity ? m_paintsAtOpacity + 1 : 0;
    m_lastPaintedOpacity = opacity;
}

const QImage* TileGlow::fadedPicture(double opacity)
{
    const bool current = m_fadedFrom == m_picture.cacheKey() && m_fadedOpacity == opacity;
    if (current)
        return &m_faded;
    // A glow whose strength keeps changing (the mind tile's, as its energy eases) would fade the
    // whole picture for a few paints each time: only one that has held its strength a while is.
    if (m_paintsAtOpacity < PaintsBeforeFading)
        return nullptr;
    m_faded = QImage(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
    m_faded.setDevicePixelRatio(m_picture.devicePixelRatio());
    m_faded.fill(Qt::transparent);
    QPainter painter(&m_faded);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), m_picture);
    m_fadedFrom = m_picture.cacheKey();
    m_fadedOpacity = opacity;
    return &m_faded;
}

} // namespace zd
