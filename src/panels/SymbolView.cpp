/*
 * Draws one named icon in a fixed square, optionally over a small disc.
 */
#include "SymbolView.h"

#include "kit/Icons.h"

#include <QPainter>

#include <cmath>

namespace zd {

SymbolView::SymbolView(const QString& symbol, double size, QColor colour, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size), m_colour(std::move(colour))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolView::sizeHint() const
{
    // The size is rounded up so a fractional one is not cut: 9.5 gives a 10 by 10 hint.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void SymbolView::setColour(const QColor& colour)
{
    // An equal colour costs no repaint.
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void SymbolView::setUnderlay(const QColor& colour)
{
    m_underlay = colour;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(QPointF(0, 0), QSizeF(m_size, m_size));
    // The underlay defaults to transparent, so the disc is skipped until setUnderlay gives a
    // visible colour.
    if (m_underlay.alpha()) {
        // The disc is inset 28% on each side: at size 18 it is about 7.9 across, centred.
        const double inset = m_size * 0.28;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_underlay);
        painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
    }
    drawIcon(painter, square, m_symbol, m_size, m_colour);
}

} // namespace zd
