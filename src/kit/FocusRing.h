#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zd {

// The keyboard focus ring every control of the kit draws: a solid line inset in the control's
// shape, bright enough to find at a glance on the dark theme: amber, or white on a control filled
// with a strong colour (where amber would not show).
void paintFocusRing(QPainter& painter, const QRectF& shape, double corner, const QColor& fill = Qt::transparent);

} // namespace zd
