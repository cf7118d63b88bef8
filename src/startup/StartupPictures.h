#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace zd {

// Starts decoding the PNG resource `name` on a pool thread once the window's first frame is out,
// so that the frames that show it find it ready.
void preloadPicture(const QString& name);

// The PNG resource `name` scaled to fit `box` (logical pixels) at the pixel ratio `dpr`, made
// once per name, box and ratio (waiting for its decoding if that is under way, decoding it if that
// has not begun). Null when the file is missing or cannot be decoded.
QImage fittedPicture(const QString& name, QSizeF box, double dpr);

} // namespace zd
