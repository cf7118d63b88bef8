/*
 * Paints a button that is a single symbol, drawn as text in iconFont at the look's size, weight
 * and colour and centred in its fixed frame. The symbol is dimmed to 60% of the drawn opacity
 * while held down, and a focus ring is drawn over it whenever showsFocusRing allows.
 */
#include "SymbolButton.h"

#include "ButtonKeys.h"
#include "FocusRing.h"
#include "Icons.h"

#include <QPainter>

namespace zd {

SymbolButton::SymbolButton(const QString& accessibleName, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(m_look.frame);
}

void SymbolButton::setDrawnOpacity(double opacity)
{
    // An unchanged opacity skips the repaint, so a fade may set it on every frame.
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SymbolButton::keyPressEvent(QKeyEvent* event)
{
    // Keys that pressOnEnter does not take go on to the ordinary button handling.
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a drawn opacity of 0.5 becomes 0.3 while the button is pressed.
    painter.setOpacity(isDown() ? m_opacity * 0.6 : m_opacity);
    QFont font = iconFont(m_look.size);
    font.setWeight(m_look.weight);
    painter.setFont(font);
    painter.setPen(m_look.colour);
    painter.drawText(rect(), Qt::AlignCenter, iconLigature(m_look.symbol));
    if (showsFocusRing(this)) {
        painter.setOpacity(m_opacity); // the button's own fade, not the dimming of a press
        paintFocusRing(painter, rect(), 3);
    }
}

} // namespace zd
