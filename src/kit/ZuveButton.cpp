/*
 * Builds button styles and a QAbstractButton that draws a symbol and text centred on a rounded or
 * capsule face. The face is cached in m_picture and redrawn only when text, enabled, down or
 * focus-ring state changes, so style changes must go through setStyle. sizeHint and paintFace
 * measure the content the same way.
 */
#include "ZuveButton.h"

#include "ButtonKeys.h"
#include "FocusRing.h"
#include "Icons.h"
#include "Material.h"
#include "ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <tuple>

namespace zd {

ButtonStyle borderedButton(const QFont& font)
{
    ButtonStyle style;
    style.font = font;
    style.symbolSize = 15;
    style.fill = rgb(1, 1, 1, 0.1);
    style.pressedFill = rgb(1, 1, 1, 0.18);
    style.padding = 12;
    style.height = 28;
    style.corner = 6;
    return style;
}

ButtonStyle prominentButton(const QFont& font, const QColor& tint, const QString& symbol)
{
    // Keeps the bordered metrics and changes only the symbol, the fill and the pressed fill.
    ButtonStyle style = borderedButton(font);
    style.symbol = symbol;
    style.fill = tint;
    style.pressedFill = tint.darker(125);
    return style;
}

ButtonStyle tintedCapsuleButton(const QFont& font, const QColor& tint, const QString& symbol, bool dimmed)
{
    ButtonStyle style;
    style.font = font;
    style.symbol = symbol;
    style.gap = 8;
    style.foreground = dimmed ? rgb(1, 1, 1, 0.4) : tint;
    style.fill = withOpacity(dimmed ? QColor(Qt::white) : tint, 0.12);
    style.pressedFill = withOpacity(tint, 0.22);
    style.stroke = withOpacity(tint, dimmed ? 0.2 : 0.5);
    style.padding = 18;
    style.height = 42;
    // Negative: paintFace rounds by half the height, so 42 high gives a corner of 20.5.
    style.corner = -1;
    style.keepsColoursDisabled = true;
    return style;
}

ZuveButton::ZuveButton(const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_style(std::move(style))
{
    setLabel(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuveButton::setLabel(const QString& text)
{
    // An empty text always goes on, so a button made without text still gets its name and geometry
    // set.
    if (text == this->text() && !text.isEmpty())
        return;
    setText(text);
    setAccessibleName(text);
    updateGeometry();
}

void ZuveButton::setStyle(ButtonStyle style)
{
    m_style = std::move(style);
    // The cache key leaves out the style, so the old face would stay on screen without this.
    m_picture.invalidate();
    updateGeometry();
    update();
}

QSize ZuveButton::sizeHint() const
{
    double width = QFontMetricsF(m_style.font).horizontalAdvance(text());
    if (!m_style.symbol.isEmpty())
        width += m_style.symbolSize + m_style.gap;
    // Example: text 40.3 wide, symbol 15 and gap 6 make 61.3, rounded up to 62, plus 12 padding
    // each side gives 86 by 28.
    return {int(std::ceil(width)) + 2 * m_style.padding, m_style.height};
}

void ZuveButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void ZuveButton::paintEvent(QPaintEvent* event)
{
    // Over the moving background a button is repainted every frame the scene moves beneath it;
    // its picture changes only with its text, its state or its style.
    const std::tuple look{text(), isEnabled(), isDown(), showsFocusRing(this)};
    m_picture.paint(this, event, look, [this](QPainter& painter) { paintFace(painter); });
}

void ZuveButton::paintFace(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-wide stroke inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double corner = m_style.corner < 0 ? r.height() / 2 : m_style.corner;
    painter.setPen(Qt::NoPen);
    if (m_style.material) {
        painter.setBrush(ultraThinMaterial());
        painter.drawRoundedRect(r, corner, corner);
    }
    QColor fill = m_style.fill;
    QColor foreground = m_style.foreground;
    QPen stroke = m_style.stroke.alpha() ? QPen(m_style.stroke, m_style.strokeWidth) : QPen(Qt::NoPen);
    // Disabled is checked before pressed; a greyed button also loses its outline.
    if (!isEnabled() && !m_style.keepsColoursDisabled) {
        fill = rgb(1, 1, 1, 0.06);
        foreground = rgb(1, 1, 1, 0.3);
        stroke = Qt::NoPen;
    } else if (isDown()) {
        if (m_style.pressedFill.isValid())
            fill = m_style.pressedFill;
        else
            fill = withOpacity(fill.alpha() ? fill : foreground, fill.alpha() ? 0.8 : 0.12);
    }
    painter.setBrush(fill);
    painter.setPen(stroke);
    painter.drawRoundedRect(r, corner, corner);
    if (showsFocusRing(this))
        paintFocusRing(painter, r, corner, fill);

    QFontMetricsF metrics(m_style.font);
    double content = metrics.horizontalAdvance(text());
    if (!m_style.symbol.isEmpty())
        content += m_style.symbolSize + m_style.gap;
    // Centred as sizeHint measured it: 86 wide with content 61.3 puts the symbol at 12.35.
    double x = (width() - content) / 2;
    if (!m_style.symbol.isEmpty()) {
        drawIcon(painter, QRectF(x, 0, m_style.symbolSize, height()), m_style.symbol, m_style.symbolSize, foreground);
        x += m_style.symbolSize + m_style.gap;
    }
    painter.setFont(m_style.font);
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zd
