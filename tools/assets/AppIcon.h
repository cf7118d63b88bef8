#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

// The application's icon as desktops show it in launchers, docks and window lists: an amber Z on a
// dark ringed disc. Small sizes are drawn with fewer, bolder strokes rather than shrunk, so that
// the Z still reads at 16 pixels.
QImage appIcon(int size);

// The sizes the hicolor theme's folders are usually made for.
QList<int> appIconSizes();

// Writes the icon at every size into `folder` as the hicolor theme lays it out,
// <size>x<size>/apps/<name>.png, and drawn as SVG into scalable/apps/<name>.svg; false when one
// cannot be written.
bool writeAppIcons(const QDir& folder, const QString& name);
