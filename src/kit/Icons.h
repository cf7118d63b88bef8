#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zd {

// The symbols the screens name (the Mac's symbol names, as "lock.fill") drawn from the Material
// Icons font, whose glyphs are reached by their ligature names ("lock").
QString iconLigature(const QString& symbol);
// True when the table has the symbol; unknown symbols draw as an empty circle outline.
bool hasIcon(const QString& symbol);
QFont iconFont(double size);
// Draws the symbol centred in `rect`.
void drawIcon(QPainter& painter, const QRectF& rect, const QString& symbol, double size, const QColor& colour);

} // namespace zd
