/*
 * Draws a time string as a dot matrix. Each supported character is a 5-by-7 pattern, and each lit
 * cell becomes a 1.6-point square on a 2-point pitch. Characters sit 12 points apart in a box
 * centred in the given size.
 */
#include "DotTime.h"

#include <QHash>
#include <QPainter>

namespace zd {

QList<QByteArray> dotGlyph(QChar c)
{
    static const QHash<QChar, QList<QByteArray>> font = {
        {u'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
        {u'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
        {u'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
        {u'3', {"11111", "00010", "00100", "00010", "00001", "10001", "01110"}},
        {u'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
        {u'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
        {u'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
        {u'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
        {u'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
        {u'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
        {u':', {"00000", "00100", "00100", "00000", "00000", "00100", "00100"}},
    };
    // Any other character gets an empty glyph and leaves a blank 12-point cell.
    return font.value(c);
}

QRectF dotTimeBox(QSizeF size, int characters)
{
    // Each character takes 12 points, the last without its 2-point gap: "12:30" is 5 × 12 − 2 = 58
    // wide and 14 tall, for 7 rows at 2.
    const double width = 12.0 * characters - 2;
    return {(size.width() - width) / 2, (size.height() - 14) / 2, width, 14};
}

QList<QRectF> dotTimeSquares(QSizeF size, const QString& text)
{
    const QRectF box = dotTimeBox(size, int(text.size()));
    QList<QRectF> squares;
    for (int c = 0; c < text.size(); ++c) {
        const QList<QByteArray> glyph = dotGlyph(text[c]);
        for (int r = 0; r < glyph.size(); ++r)
            for (int k = 0; k < glyph[r].size(); ++k)
                if (glyph[r][k] == '1')
                    squares.append(QRectF(box.left() + 12 * c + 2 * k, box.top() + 2 * r, 1.6, 1.6));
    }
    return squares;
}

void drawDotTime(QPainter& painter, QSizeF size, const QString& text, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing uses dotTimeSquares, so a caller measuring the squares gets the same positions.
    for (const QRectF& square : dotTimeSquares(size, text))
        painter.fillRect(square, colour);
    painter.restore();
}

} // namespace zd
