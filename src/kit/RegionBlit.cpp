#include "RegionBlit.h"

namespace zd {

void drawImageOver(QPainter& painter, const QRegion& region, const QImage& image, QPointF at)
{
    painter.save();
    // A region of many small pieces (a pixel cover's cells) costs more a piece at a time than
    // blended whole; one of long bands (the beam's) costs less.
    constexpr qint64 SmallestPiece = 1024;
    qint64 area = 0;
    for (const QRect& rect : region)
        area += qint64(rect.width()) * rect.height();
    if (region.rectCount() > 0 && area / region.rectCount() < SmallestPiece) {
        painter.setClipRegion(region);
        painter.drawImage(at, image);
    } else {
        for (const QRect& rect : region) {
            painter.setClipRect(rect);
            painter.drawImage(at, image);
        }
    }
    painter.restore();
}

} // namespace zd
