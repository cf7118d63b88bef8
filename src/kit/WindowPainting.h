#pragma once

class QPainter;
class QWidget;

namespace zd {

// Whether `painter`, working for `widget`, paints into the window's backing store (what goes on
// screen) rather than into a grab or an image of the widget alone.
bool paintsTheWindow(const QWidget& widget, const QPainter& painter);

} // namespace zd
