/*
 * Sizes and paints a capsule button from its Look. sizeHint measures the text in the look's font,
 * adds the symbol and the 6-point gap, then the padding on both sides. paintEvent lays the same
 * padding and gap out from the left, so the content fits the hinted width. It paints in layers:
 * the optional material, the fill and stroke, the focus ring, the symbol, then the text.
 */
#include "CapsuleButton.h"

#include "Icons.h"
#include "Material.h"
#include "ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double Gap = 6;
}

CapsuleButton::CapsuleButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleButton::sizeHint() const
{
    double width = QFontMetricsF(m_look.font).horizontalAdvance(text());
    if (!m_look.symbol.isEmpty())
        width += m_look.symbolSize + Gap;
    // For example, text 60.3 wide with a 14 symbol gives ceil(60.3 + 14 + 6) = 81, plus 2 × 14
    // padding: 109 by 40.
    return {int(std::ceil(width)) + 2 * m_look.padding, m_look.height};
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so an antialiased 1-wide stroke stays inside the widget rather than
    // being cut at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    painter.setPen(Qt::NoPen);
    if (m_look.material) {
        painter.setBrush(ultraThinMaterial());
        painter.drawRoundedRect(r, radius, radius);
    }
    QColor fill = m_look.fill;
    if (isDown())
        fill = withOpacity(fill.alpha() ? fill : m_look.foreground, fill.alpha() ? 0.8 : 0.12);
    painter.setBrush(fill);
    painter.setPen(m_look.stroke.alpha() ? QPen(m_look.stroke, m_look.strokeWidth) : QPen(Qt::NoPen));
    painter.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(m_look.foreground, 0.6), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }

    double x = m_look.padding;
    if (!m_look.symbol.isEmpty()) {
        drawIcon(painter, QRectF(x, 0, m_look.symbolSize, height()), m_look.symbol, m_look.symbolSize, m_look.foreground);
        x += m_look.symbolSize + Gap;
    }
    painter.setFont(m_look.font);
    painter.setPen(m_look.foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zd
