/*
 * Paints the rounded card behind a panel row through a PaintCache; the constructor's padding
 * becomes the widget's contents margins, which layouts set on the card respect.
 */
#include "RowCard.h"

#include "kit/ZuveTheme.h"

#include <QPainter>

namespace zd {

namespace {
constexpr double Corner = 12;
} // namespace

RowCard::RowCard(double fillOpacity, int horizontal, int vertical, QWidget* parent)
    : QWidget(parent), m_fillOpacity(fillOpacity)
{
    setContentsMargins(horizontal, vertical, horizontal, vertical);
}

void RowCard::paintEvent(QPaintEvent* event)
{
    m_cache.paint(this, event, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ZuveTheme::panelStroke(), 1));
        painter.setBrush(rgb(1, 1, 1, m_fillOpacity));
        // The half-pixel inset centres the 1-point stroke on pixels inside the widget, so its
        // outer half is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Corner, Corner);
    });
}

} // namespace zd
