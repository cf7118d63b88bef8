/*
 * Paints the two custom button kinds of the transfer screen, both built on QAbstractButton so that
 * clicks, keys and focus come from Qt. SymbolButton draws one icon-font ligature in a fixed frame
 * at a settable opacity. LabelButton sizes itself from its font, text and optional symbol, and
 * paints a rounded fill whose colour depends on its enabled state, tint and pressed state. Both
 * draw the same dotted outline through paintFocus while they hold the keyboard focus.
 */
#include "Buttons.h"

#include "kit/Icons.h"
#include "kit/ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr int LabelHeight = 28;
constexpr int LabelPadding = 12;
constexpr double LabelCorner = 6;
constexpr double LabelSymbolSize = 15;
constexpr double LabelGap = 6;

void paintFocus(QPainter& painter, const QRectF& r, double corner, const QColor& colour)
{
    painter.setPen(QPen(withOpacity(colour, 0.6), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1.5 px so that the dotted 1 px line stays inside the widget, clear of its edge.
    painter.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), corner, corner);
}
} // namespace

SymbolButton::SymbolButton(const QString& accessibleName, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed to the look's frame, the same size that sizeHint reports.
    setFixedSize(m_look.frame);
}

void SymbolButton::setDrawnOpacity(double opacity)
{
    // An unchanged opacity skips the repaint.
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While pressed, the button is drawn at 60 % of its set opacity: an opacity of 0.4 becomes
    // 0.24.
    painter.setOpacity(isDown() ? m_opacity * 0.6 : m_opacity);
    QFont font = iconFont(m_look.size);
    font.setWeight(m_look.weight);
    painter.setFont(font);
    painter.setPen(m_look.colour);
    painter.drawText(rect(), Qt::AlignCenter, iconLigature(m_look.symbol));
    if (hasFocus())
        paintFocus(painter, rect(), 3, m_look.colour);
}

LabelButton::LabelButton(const QString& text, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
{
    setLabel(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LabelButton::setLabel(const QString& text)
{
    // A repeated non-empty label is skipped. An empty one always goes through, so the constructor
    // still sets the accessible name and geometry when the text is empty.
    if (text == this->text() && !text.isEmpty())
        return;
    setText(text);
    setAccessibleName(text);
    // The size hint depends on the text, so layouts must be told that it changed.
    updateGeometry();
}

QSize LabelButton::sizeHint() const
{
    double width = QFontMetricsF(m_look.font).horizontalAdvance(text());
    if (!m_look.symbol.isEmpty())
        width += LabelSymbolSize + LabelGap;
    // Text 50.3 px wide with a symbol: 50.3 + 15 + 6 = 71.3, rounded up to 72, plus 2 × 12 of
    // padding gives 96 × 28.
    return {int(std::ceil(width)) + 2 * LabelPadding, LabelHeight};
}

void LabelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Any tint with some opacity gives the prominent look; the default transparent tint gives the
    // bordered one.
    const bool prominent = m_look.tint.alpha() > 0;
    QColor fill;
    QColor foreground;
    // Disabled is checked first, so a disabled prominent button loses its tint.
    if (!isEnabled()) {
        fill = rgb(1, 1, 1, 0.06);
        foreground = rgb(1, 1, 1, 0.3);
    } else if (prominent) {
        fill = isDown() ? m_look.tint.darker(125) : m_look.tint;
        foreground = Qt::white;
    } else {
        fill = rgb(1, 1, 1, isDown() ? 0.18 : 0.1);
        foreground = Qt::white;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, LabelCorner, LabelCorner);
    if (hasFocus())
        paintFocus(painter, r, LabelCorner, foreground);

    QFontMetricsF metrics(m_look.font);
    double content = metrics.horizontalAdvance(text());
    if (!m_look.symbol.isEmpty())
        content += LabelSymbolSize + LabelGap;
    // The symbol and text are centred as one block, measured the same way as in sizeHint. The text
    // is then drawn left-aligned from where the symbol ends.
    double x = (width() - content) / 2;
    if (!m_look.symbol.isEmpty()) {
        drawIcon(painter, QRectF(x, 0, LabelSymbolSize, height()), m_look.symbol, LabelSymbolSize, foreground);
        x += LabelSymbolSize + LabelGap;
    }
    painter.setFont(m_look.font);
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zd
