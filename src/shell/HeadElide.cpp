/*
 * Measures wrapped text with QTextLayout and cuts it from the front: elideHead binary-searches the
 * longest tail that, after an ellipsis, still wraps into the allowed number of lines.
 */
#include "HeadElide.h"

#include <QTextLayout>
#include <QTextOption>

namespace zd {

int wrappedLineCount(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString elideHead(const QString& text, const QFont& font, double width, int maxLines)
{
    // A zero or negative width returns the text whole.
    if (width <= 0 || wrappedLineCount(text, font, width) <= maxLines)
        return text;
    // The longest tail that still fits after the ellipsis.
    qsizetype lo = 0;
    qsizetype hi = text.size();
    while (lo < hi) {
        // Rounding up keeps keep above lo so each step narrows the range; with lo 0 and hi 9, keep
        // is 5.
        const qsizetype keep = (lo + hi + 1) / 2;
        if (wrappedLineCount(QStringLiteral("…") + text.right(keep), font, width) <= maxLines)
            lo = keep;
        else
            hi = keep - 1;
    }
    return QStringLiteral("…") + text.right(lo);
}

} // namespace zd
