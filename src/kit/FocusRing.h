#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace zd {

// Whether `widget` shows the keyboard focus ring: it has the focus, and the focus got there from
// the keyboard (Tab, Backtab, a shortcut, or arrow keys that move it with Qt::TabFocusReason), as
// desktop toolkits show it. A click takes the ring away until the keyboard moves the focus again;
// focus the program moves (a screen that opens, a removed item's neighbour) keeps whatever the
// focus it replaces showed, so a keyboard user keeps seeing where they are.
bool showsFocusRing(const QWidget* widget);

// The keyboard focus ring every control of the kit draws: a solid line inset in the control's
// shape, bright enough to find at a glance on the dark theme: amber, or white on a control filled
// with a strong colour (where amber would not show). It is drawn at the painter's opacity, the
// opacity of the control it surrounds, so it fades with it.
void paintFocusRing(QPainter& painter, const QRectF& shape, double corner, const QColor& fill = Qt::transparent);

} // namespace zd
