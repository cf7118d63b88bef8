#pragma once

#include <QChar>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zd {

// The dot-matrix digits of the clocks: 7 rows of 5 cells per glyph, for the digits and the colon.
// An empty list for a character without a glyph.
QList<QByteArray> dotGlyph(QChar c);

// Where `text` sits when drawn centred into `size`: 12 points per character less the last gap,
// 14 points high.
QRectF dotTimeBox(QSizeF size, int characters);
// The lit squares of `text` (side 1.6, on a 2-point pitch); a character without a glyph leaves
// its cell blank.
QList<QRectF> dotTimeSquares(QSizeF size, const QString& text);
void drawDotTime(QPainter& painter, QSizeF size, const QString& text, const QColor& colour);

} // namespace zd
