/*
 * Draws a line one pixel high that fades from clear at both ends to panelStroke in the middle, and
 * wraps it in a widget fixed at that height.
 */
#include "ZuveDivider.h"

#include "ZuveTheme.h"

#include <QLinearGradient>
#include <QPainter>

namespace zd {

void drawDivider(QPainter& painter, QSizeF size)
{
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(0.5, ZuveTheme::panelStroke());
    gradient.setColorAt(1, Qt::transparent);
    // Only the top row is filled, whatever height the size gives.
    painter.fillRect(QRectF(0, 0, size.width(), 1), gradient);
}

ZuveDivider::ZuveDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZuveDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawDivider(painter, size());
}

} // namespace zd
