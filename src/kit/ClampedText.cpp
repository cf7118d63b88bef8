/*
 * Measures, shortens and paints wrapped text. One layout routine serves counting, eliding and
 * painting, so the painted lines break where the measured ones did. elide binary-searches how many
 * characters to keep beside "…". ClampedText keeps the full text and derives the shown text,
 * tooltip and line count in shorten whenever the text, width or font change. It paints through
 * m_picture, which shorten and setColour invalidate.
 */
#include "ClampedText.h"

#include "PeerText.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace zd {

namespace {
// Lays `text` out in lines of `width`, as both the measuring and the painting do.
template <typename EachLine>
int layOut(QTextLayout& layout, double width, EachLine eachLine)
{
    QTextOption option;
    // Breaks at words first, then anywhere, so one long word still wraps within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    double y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition({0, y});
        y += line.height();
        eachLine(line);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The longest part of `text` kept at the end (head cut) or at the start (tail cut) that still fits.
QString elide(const QString& text, const QFont& font, double width, int maxLines, bool keepEnd)
{
    if (width <= 0 || wrappedLineCount(text, font, width) <= maxLines)
        return text;
    const auto candidate = [&](qsizetype keep) {
        return keepEnd ? QStringLiteral("…") + text.right(keep) : text.left(keep) + QStringLiteral("…");
    };
    qsizetype lo = 0;
    qsizetype hi = text.size();
    // Finds the largest keep that fits, assuming fewer kept characters never need more lines;
    // rounding up makes lo = keep always move. For example, with size 10 it tries 5, then 8 or 2;
    // lo = 0 leaves a bare "…".
    while (lo < hi) {
        const qsizetype keep = (lo + hi + 1) / 2;
        if (wrappedLineCount(candidate(keep), font, width) <= maxLines)
            lo = keep;
        else
            hi = keep - 1;
    }
    return candidate(lo);
}
} // namespace

int wrappedLineCount(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    return layOut(layout, width, [](const QTextLine&) {});
}

QString elideHead(const QString& text, const QFont& font, double width, int maxLines)
{
    return elide(text, font, width, maxLines, true);
}

QString elideTail(const QString& text, const QFont& font, double width, int maxLines)
{
    return elide(text, font, width, maxLines, false);
}

ClampedText::ClampedText(int maxLines, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), m_maxLines(maxLines), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ClampedText::setFullText(const QString& text)
{
    // Setting empty text is never skipped, so even a first, empty text sets the accessible name
    // and runs shorten.
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    // Whatever it holds, it is shown and read without control characters: a line break or a
    // direction override from a peer cannot add lines or reorder the words around it.
    setAccessibleName(oneLinePeerText(text));
    shorten();
    updateGeometry();
}

void ClampedText::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_picture.invalidate();
    update();
}

QString ClampedText::shortened(double width) const
{
    const QString safe = oneLinePeerText(m_fullText);
    return m_mode == Qt::ElideLeft ? elideHead(safe, font(), width, m_maxLines) : elideTail(safe, font(), width, m_maxLines);
}

int ClampedText::shownLines() const
{
    return m_shown.isEmpty() ? 0 : wrappedLineCount(m_shown, font(), width());
}

QSize ClampedText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The width is the whole text on one line plus 1 for rounding; the height is m_lines, the
    // count shorten last found, times the line spacing.
    return {int(std::ceil(metrics.horizontalAdvance(m_fullText))) + 1, int(std::ceil(m_lines * metrics.lineSpacing()))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void ClampedText::shorten()
{
    m_shown = shortened(width());
    const QString safe = oneLinePeerText(m_fullText);
    setToolTip(m_shown == safe ? QString() : safe);
    // Clamped to 1…maxLines so an empty text still reserves a line; at width 0, before any resize,
    // one line is assumed.
    const int lines = width() > 0 ? std::clamp(wrappedLineCount(m_shown, font(), width()), 1, m_maxLines) : 1;
    if (lines != m_lines) {
        m_lines = lines;
        updateGeometry();
    }
    m_picture.invalidate();
    update();
}

void ClampedText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    shorten();
}

void ClampedText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Needed even when the line count stays the same, because sizeHint's width and line
        // spacing depend on the font.
        shorten();
        updateGeometry();
    }
}

void ClampedText::paintEvent(QPaintEvent* event)
{
    // Lays out again with the measuring's width and wrapping, so the lines break where
    // wrappedLineCount counted them.
    m_picture.paint(this, event, [this](QPainter& painter) {
        painter.setPen(m_colour);
        QTextLayout layout(m_shown, font());
        layOut(layout, width(), [](const QTextLine&) {});
        layout.draw(&painter, {0, 0});
    });
}

} // namespace zd
