/*
 * Paints the reveal animation's picture for a moment `e`: falling columns of glyphs, a ring of
 * squares that fills in around the centre, and a pulsing core disc. The glyphs, squares and core
 * radius come from separate functions of size and `e` alone, so each call rebuilds them with no
 * state kept between frames. drawReveal paints them in that order, so the core lies over the ring
 * and the ring over the glyphs.
 */
#include "RevealDrawing.h"

#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
constexpr double ColumnPitch = 16;
constexpr double RingRadius = 92;
constexpr int RingSquares = 64;

QColor glyphGlow()
{
    return rgb(1.0, 0.72, 0.34);
}

QColor ringLight()
{
    return rgb(1.0, 0.81, 0.54);
}

QFont glyphFont()
{
    return systemFont(14);
}
} // namespace

const QList<QString>& revealGlyphTexts()
{
    static const QList<QString> texts = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Ψ"),
                                         QStringLiteral("Δ"), QStringLiteral("◇"), QStringLiteral("△")};
    return texts;
}

QList<RevealGlyph> revealGlyphs(QSizeF size, double e)
{
    // One column per 16 pixels of width, matching ColumnPitch: a width of 200 gives 12 columns,
    // centred at x = 8, 24, … 184.
    const int columns = int(size.width() * 0.0625);
    QList<RevealGlyph> glyphs;
    if (columns < 1)
        return glyphs;
    glyphs.reserve(columns);
    // p reaches 1 at e = 2.4, raising the dim glyphs' opacity from 0.18 to 0.58.
    const double p = std::min(e / 2.4, 1.0);
    const int shift = int(8 * e);
    // One column in each 23 is drawn in ember, and that column moves on by one every 0.2 of e.
    const int hot = int(5 * e) % 23;
    const QColor dim = withOpacity(glyphGlow(), 0.18 + 0.4 * p);
    const QList<QString>& texts = revealGlyphTexts();
    for (int i = 0; i < columns; ++i) {
        const int k = 131 * i;
        // Each column falls 520 per unit of e and wraps over the height plus 120. The start of
        // each column comes from (131·i mod 97)·40, so neighbouring columns are staggered. The 60
        // subtracted below lets glyphs enter and leave beyond the edges.
        const double y = std::fmod(520 * e + (k % 97) * 40, size.height() + 120);
        glyphs.append({QPointF(ColumnPitch * i + 8, y - 60), texts[(i + shift) % texts.size()],
                       i % 23 == hot ? Zuve::ember() : dim});
    }
    return glyphs;
}

QList<RevealSquare> revealSquares(QSizeF size, double e)
{
    const double q = std::min(e / 2.2, 1.0);
    QList<RevealSquare> squares;
    // Squares appear one at a time as q grows: at e = 1.1, q = 0.5 and squares 0 to 31 of 64 are
    // shown.
    for (int j = 0; j < RingSquares && double(j) / RingSquares < q; ++j) {
        const double f = double(j) / RingSquares;
        // Starts at the top of the ring and runs from there toward the left.
        const double a = -M_PI / 2 - 2 * M_PI * f;
        const double side = 3 + 1.5 * std::sin(10 * q + 30 * f);
        const QPointF centre(size.width() / 2 + RingRadius * std::cos(a), size.height() / 2 + RingRadius * std::sin(a));
        squares.append({QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                        j % 9 == 0 ? Zuve::ember() : ringLight()});
    }
    return squares;
}

double revealCoreRadius(double e)
{
    const double q = std::min(e / 2.2, 1.0);
    return 10 + 6 * std::sin(8 * q);
}

void drawReveal(QPainter& painter, QSizeF size, double e)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setFont(glyphFont());
    const QFontMetricsF metrics(painter.font());
    for (const RevealGlyph& glyph : revealGlyphs(size, e)) {
        // Centred as a line of text is: its advance across, its line height down.
        const double width = metrics.horizontalAdvance(glyph.text);
        const QPointF baseline(glyph.centre.x() - width / 2, glyph.centre.y() - metrics.height() / 2 + metrics.ascent());
        painter.setPen(glyph.colour);
        painter.drawText(baseline, glyph.text);
    }

    // With no pen, the core below is a filled disc with no outline.
    painter.setPen(Qt::NoPen);
    for (const RevealSquare& square : revealSquares(size, e))
        painter.fillRect(square.rect, square.colour);

    const double radius = revealCoreRadius(e);
    painter.setBrush(Zuve::ember());
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), radius, radius);
    painter.restore();
}

} // namespace zd
