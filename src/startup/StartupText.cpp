/*
 * Builds and caches the start-up screens' fonts, rounds a font's line height up to whole pixels,
 * and draws one tracked line centred on a point. drawCentredLine sizes its box with lineHeight, so
 * callers that stack lines should step down by the same value.
 */
#include "StartupText.h"

#include "kit/ZuveFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace zd {

const QFont& startupFont(double size, double tracking)
{
    // Kept for the program's life, one font per size and tracking pair, keyed as text: size 13
    // with tracking 0.5 gives the key "13/0.5".
    static QHash<QString, QFont> fonts;
    const QString key = QString::number(size) + u'/' + QString::number(tracking);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.insert(key, namedFont(ZuveFonts::SemiBold, size, tracking));
    return *it;
}

double lineHeight(const QFont& font)
{
    // Rounded up, so a height of 16.3 becomes 17.
    return std::ceil(QFontMetricsF(font).height());
}

void drawCentredLine(QPainter& painter, double centreX, double top, const QString& text, const QFont& font,
                     const QColor& colour)
{
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    painter.setFont(font);
    painter.setPen(colour);
    // The 4 px of slack does not move the text, which is centred in the box. Shifting the box
    // right by half the letter spacing is what takes the trailing tracking out of the centring.
    const double width = advance + 4;
    painter.drawText(QRectF(centreX - width / 2 + font.letterSpacing() / 2, top, width, lineHeight(font)),
                     Qt::AlignHCenter | Qt::AlignVCenter, text);
}

} // namespace zd
