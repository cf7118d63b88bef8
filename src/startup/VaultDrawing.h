#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zd {

// The vault closing, centred in a canvas of `size` and scaled with its smaller side: eight blades
// closing in like an iris as p goes from 0 to 1, three dashed rings turning with e, and a centre
// dot that turns red once the iris is nearly shut.
void drawVault(QPainter& painter, QSizeF size, double p, double e);

// Where drawVault draws.
QRectF vaultDrawingBounds(QSizeF size);

// How far the vault has closed e seconds after it came on screen: 0…1 over 2.6 s.
double vaultProgress(double e);
// The iris's inner radius and the centre dot's colour at progress p.
double vaultInnerRadius(QSizeF size, double p);
QColor vaultDotColour(double p);
// The words under the vault at e, top to bottom: each shows only once its moment has passed.
QStringList vaultTexts(double e);

} // namespace zd
