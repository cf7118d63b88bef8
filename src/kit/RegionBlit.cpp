#include "RegionBlit.h"

#include <vector>

namespace zd {

namespace {
// Qt's raster engine hands a blend of 96 spans or more to its thread pool in pieces and waits
// for them; below that it blends at once. A copy under a clip of many rectangles costs a span
// for each row of each rectangle.
constexpr int SpansBlendedAtOnce = 90;
} // namespace

void drawImageOver(QPainter& painter, const QRegion& region, const QImage& image, QPointF at)
{
    painter.save();
    // A region of many small pieces (a pixel cover's cells, a beam's edge) costs more a piece at
    // a time than blended in groups under a clip of several; one of large pieces (the beam's
    // bands) costs least a piece at a time, each piece a rectangular clip that Qt copies whole.
    constexpr qint64 SmallestPiece = 1024;
    qint64 area = 0;
    for (const QRect& rect : region)
        area += qint64(rect.width()) * rect.height();
    if (region.rectCount() > 0 && area / region.rectCount() < SmallestPiece) {
        std::vector<QRect> group;
        int spans = 0;
        const auto drawGroup = [&] {
            if (group.empty())
                return;
            QRegion clip;
            clip.setRects(group.data(), int(group.size()));
            painter.setClipRegion(clip);
            painter.drawImage(at, image);
            group.clear();
            spans = 0;
        };
        for (const QRect& rect : region) {
            if (spans + rect.height() > SpansBlendedAtOnce)
                drawGroup();
            group.push_back(rect);
            spans += rect.height();
        }
        drawGroup();
    } else {
        for (const QRect& rect : region) {
            painter.setClipRect(rect);
            painter.drawImage(at, image);
        }
    }
    painter.restore();
}

} // namespace zd
