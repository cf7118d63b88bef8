#include "LiveTile.h"

#include "LiveDerived.h"
#include "TileGlow.h"

#include "kit/SolidPane.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace zd {

LiveTile::LiveTile(QColor accent, QWidget* parent, int rate) : AnimatedWidget(rate, parent), m_accent(std::move(accent))
{
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent)
        m_glow = new TileGlow(this, m_accent, Corner);
}

void LiveTile::setHome(const QRect& home)
{
    m_home = home;
    m_bleed = bleed(home.size());
    resize(home.size().grownBy(m_bleed));
    m_floated.reset();
    followFloat();
}

double LiveTile::referenceNow() const
{
    return referenceSeconds(clock().now());
}

double LiveTile::frameTime() const
{
    const double now = referenceNow();
    // Two of the tile's frames without one: it stood still, or the clock was set.
    const double stale = 2.0 / rate();
    if (m_frameTime && now >= *m_frameTime && now - *m_frameTime < stale)
        return *m_frameTime;
    return now;
}

void LiveTile::advanceFrame()
{
    m_frameTime = referenceNow();
    followFloat();
    const QRect area = solidArea();
    if (!area.isEmpty() && !m_pane)
        m_pane = new SolidPane(this, [this](QPainter& painter, const QRegion& region) { paintArea(painter, region); });
    if (m_pane) {
        m_pane->setGeometry(area);
        m_pane->setVisible(!area.isEmpty());
        m_pane->followSurroundings();
    }
    // What changes over the pane is repainted through the pane, alone while it is solid; the rest
    // through the tile, with everything under it.
    const QRegion changing = changingRegion();
    if (m_pane && m_pane->isVisible()) {
        const QRect pane = m_pane->geometry();
        m_pane->update((changing & pane).translated(-pane.topLeft()));
        update(changing - pane);
    } else {
        update(changing);
    }
}

void LiveTile::followFloat()
{
    const QPointF offset = floatOffset(referenceNow());
    const QPoint target = m_home.topLeft() - QPoint(m_bleed.left(), m_bleed.top())
                          + QPoint(int(std::lround(offset.x())), int(std::lround(offset.y())));
    // Moved only when the float itself moves on, so that a throw or a spring of the assemble
    // effect on top of it is not undone every frame.
    if (m_floated == target)
        return;
    m_floated = target;
    move(target);
}

QPainterPath LiveTile::shape(QSizeF size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), Corner, Corner);
    return path;
}

void LiveTile::clearCanvas(QImage& image, QSize size) const
{
    clearCanvasAround(image, size, {});
}

void LiveTile::clearCanvasAround(QImage& image, QSize size, const QRect& keep) const
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const QRect kept = keep & image.rect();
    if (kept.isEmpty()) {
        image.fill(Qt::transparent);
        return;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y < kept.top() || y > kept.bottom()) {
            std::fill(line, line + width, 0);
            continue;
        }
        std::fill(line, line + kept.left(), 0);
        std::fill(line + kept.right() + 1, line + width, 0);
    }
}

} // namespace zd
