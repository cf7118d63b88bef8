#pragma once

#include <QRectF>

class QPainter;

namespace zd {

// The keyboard focus ring every control of the kit draws: a solid amber line inset in the
// control's shape, bright enough to find at a glance on the dark theme.
void paintFocusRing(QPainter& painter, const QRectF& shape, double corner);

} // namespace zd
