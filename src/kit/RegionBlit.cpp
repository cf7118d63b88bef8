#include "RegionBlit.h"

namespace zd {

void drawImageOver(QPainter& painter, const QRegion& region, const QImage& image, QPointF at)
{
    painter.save();
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(at, image);
    }
    painter.restore();
}

} // namespace zd
