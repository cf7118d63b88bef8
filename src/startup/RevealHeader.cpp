/*
 * Paints the typewriter header with its block cursor and the build label, and gives the rectangle
 * a caller repaints for the header. Both painting functions save and restore the painter, so the
 * caller's font and pen survive.
 */
#include "RevealHeader.h"

#include "RevealColours.h"
#include "RevealLook.h"

#include "StartupText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double Left = 40;
constexpr double Top = 36;
constexpr double RowHeight = 28;
constexpr double Inset = 18;

const QFont& headerFont()
{
    return startupFont(18);
}

const QFont& cursorFont()
{
    return startupFont(16);
}
} // namespace

void drawRevealHeader(QPainter& painter, const QString& header, double t)
{
    painter.save();
    painter.setFont(headerFont());
    painter.setPen(rgb(1, 1, 1, 0.95));
    // The 4000 px width keeps a long header from wrapping or being clipped by its row.
    const QRectF row(Left, Top, 4000, RowHeight);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, header);
    const double cursor = reveal::cursorOpacity(t);
    // cursorOpacity swings from -0.1 to 0.9, so for part of each blink the cursor is not drawn at
    // all.
    if (cursor > 0) {
        // The row's default spacing separates the cursor from the text.
        const double x = Left + QFontMetricsF(headerFont()).horizontalAdvance(header) + (header.isEmpty() ? 0 : 8);
        painter.setFont(cursorFont());
        painter.setPen(withOpacity(reveal::CR_AMBER(), std::min(cursor, 1.0)));
        painter.drawText(QRectF(x, Top, 40, RowHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("█"));
    }
    painter.restore();
}

QRectF revealHeaderBounds(QSizeF size)
{
    // The bounds cover the row with 2 px of slack on the left and 4 px above and below.
    return {Left - 2, Top - 4, size.width() - Left, RowHeight + 8};
}

void drawBuildLabel(QPainter& painter, QSizeF size)
{
    const QFont& font = startupFont(9, 2);
    painter.save();
    painter.setFont(font);
    painter.setPen(rgb(1, 1, 1, 0.3));
    // The tracking Qt leaves after the last letter would push the text off the inset.
    const QRectF box(0, 0, size.width() - Inset + font.letterSpacing(), size.height() - Inset);
    painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, QCoreApplication::translate("Startup", "BUILD v33"));
    painter.restore();
}

} // namespace zd
