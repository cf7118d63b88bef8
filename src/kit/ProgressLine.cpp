/*
 * Draws a thin rounded bar: a track in rgb(1, 1, 1, 0.12) across the whole widget and, over it, a
 * fill in the tint from the left edge for the clamped progress, all at one opacity.
 */
#include "ProgressLine.h"

#include "ZuveTheme.h"

#include <QPainter>

#include <algorithm>

namespace zd {

ProgressLine::ProgressLine(int height, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressLine::setProgress(double value, const QColor& tint, double opacity)
{
    value = std::clamp(value, 0.0, 1.0);
    // Values are clamped before the comparison, so setting 1.4 after 1.0 is no change and causes
    // no repaint.
    if (value == m_value && tint == m_tint && opacity == m_opacity)
        return;
    m_value = value;
    m_tint = tint;
    m_opacity = opacity;
    update();
}

void ProgressLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    // Half the height as the radius rounds both ends fully: a 6-point-high line gets 3-point caps.
    const double radius = track.height() / 2;
    painter.setBrush(rgb(1, 1, 1, 0.12));
    painter.drawRoundedRect(track, radius, radius);
    if (m_value > 0) {
        painter.setBrush(m_tint);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_value, track.height()), radius, radius);
    }
}

} // namespace zd
