#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zd {

// The reveal that plays when the puck's secure link comes up: glyphs raining down in columns and
// brightening, a ring of squares drawing itself in counter-clockwise from the top, and a pulsing
// core. Everything is a function of `e`, the seconds since the reveal began.

struct RevealGlyph {
    QPointF centre;
    QString text;
    QColor colour;
};

struct RevealSquare {
    QRectF rect;
    QColor colour;
};

// "0", "1", "Ψ", "Δ", "◇", "△".
const QList<QString>& revealGlyphTexts();
// One glyph per 16-point column; none in a canvas narrower than one column.
QList<RevealGlyph> revealGlyphs(QSizeF size, double e);
// The ring's squares present at `e`: all 64 from 2.2 seconds on.
QList<RevealSquare> revealSquares(QSizeF size, double e);
double revealCoreRadius(double e);

// The three layers, over whatever the painter's device holds.
void drawReveal(QPainter& painter, QSizeF size, double e);

} // namespace zd
