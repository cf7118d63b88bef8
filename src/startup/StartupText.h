#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace zd {

// Chakra Petch SemiBold at `size` with `tracking`, made once per pair.
const QFont& startupFont(double size, double tracking = 0);
// The height of one line of `font`, in whole pixels.
double lineHeight(const QFont& font);
// One line of `text` centred on `centreX`, in the line whose top is `top`. Qt adds the tracking
// after the last letter too; it is taken off, so the letters themselves sit in the middle.
void drawCentredLine(QPainter& painter, double centreX, double top, const QString& text, const QFont& font,
                     const QColor& colour);

} // namespace zd
