#pragma once

#include "RevealLook.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace zd {

// The dashed lines from the ring out to each of `count` cards, marching outward at 10 px a
// second; the chosen card's line in green.
void drawConnectors(QPainter& painter, QSizeF size, int count, reveal::Phase phase, std::optional<int> selected,
                    double t);

// Where the lines are drawn, for repainting them alone.
QRectF connectorsBounds(QSizeF size, int count);

} // namespace zd
