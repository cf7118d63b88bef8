#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace zd {

// Draws `image` (its top-left at `at`) where `region` lies, one rectangle of the region at a
// time, each as the painter's whole clip. Under a clip of many rectangles Qt's raster engine
// blends span by span and hands every large blend to its thread pool, waiting for it, which costs
// more than the copy; under one rectangle it copies directly. A region of many small pieces is
// drawn whole, under its own clip.
void drawImageOver(QPainter& painter, const QRegion& region, const QImage& image, QPointF at = {});

} // namespace zd
