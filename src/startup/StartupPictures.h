#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace zd {

// The PNG resource `name` scaled to fit `box` (logical pixels) at the pixel ratio `dpr`, made
// once per name, box and ratio. Null when the file is missing or cannot be decoded.
QImage fittedPicture(const QString& name, QSizeF box, double dpr);

} // namespace zd
