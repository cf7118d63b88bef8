/*
 * Backs the templates: it checks the picture against the widget, makes a fresh transparent canvas
 * and copies only the asked-for region.
 */
#include "PaintCache.h"

#include "RegionBlit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace zd {

bool PaintCache::isCurrent(const QWidget* widget) const
{
    const qreal ratio = widget->devicePixelRatioF();
    // A widget of 100 by 50 at ratio 2 needs a 200 by 100 picture at ratio 2; either differing
    // forces a redraw.
    return !m_picture.isNull() && m_picture.devicePixelRatio() == ratio && m_picture.size() == widget->size() * ratio;
}

QImage& PaintCache::start(const QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    m_picture = QImage(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    return m_picture;
}

void PaintCache::copyTo(QWidget* widget, const QPaintEvent* event) const
{
    QPainter painter(widget);
    drawImageOver(painter, event->region(), m_picture);
}

} // namespace zd
