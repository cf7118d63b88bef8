#include "TileGlow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <cmath>

namespace zd {

TileGlow::TileGlow(QWidget* tile, QColor colour, double corner)
    : QWidget(tile->parentWidget()), m_tile(tile), m_colour(std::move(colour)), m_corner(corner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    tile->installEventFilter(this);
    connect(tile, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

int TileGlow::margin() const
{
    return int(std::ceil(MaxRadius * 2));
}

void TileGlow::setLook(double opacity, double radius)
{
    radius = std::clamp(std::round(radius), 0.0, MaxRadius);
    // Steps finer than a 256th of the glow's strength cannot be seen.
    if (std::abs(opacity - m_opacity) < 1.0 / 256 && radius == m_radius)
        return;
    m_opacity = opacity;
    m_radius = radius;
    update();
}

void TileGlow::setFade(double fade)
{
    if (std::abs(fade - m_fade) < 1.0 / 256 && (fade > 0) == (m_fade > 0))
        return;
    m_fade = fade;
    update();
}

bool TileGlow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tile) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TileGlow::follow()
{
    if (!m_tile)
        return;
    const int m = margin();
    setGeometry(m_tile->geometry().adjusted(-m, -m, m, m));
    setVisible(m_tile->isVisibleTo(parentWidget()));
    stackUnder(m_tile);
}

void TileGlow::paintEvent(QPaintEvent* event)
{
    if (!m_tile || m_opacity <= 0 || m_fade <= 0)
        return;
    if (m_pictureSize != size() || m_pictureRadius != m_radius) {
        m_pictureSize = size();
        m_pictureRadius = m_radius;
        m_picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHint(QPainter::Antialiasing);
        const QRectF tileRect(QPointF(margin(), margin()), m_tile->size());
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(tileRect, m_corner, m_corner);
        picture.setClipPath(outside.subtracted(shape));
        paintShadow(picture, tileRect, ShadowStyle{m_colour, m_radius, {}, m_corner, true});
    }
    // Inside the tile there is no glow: blending nothing there would cost as much as the glow.
    const QRect tileRect(QPoint(margin(), margin()), m_tile->size());
    const int corner = int(std::ceil(m_corner));
    const QRegion inside = QRegion(tileRect.adjusted(corner, 0, -corner, 0)) | QRegion(tileRect.adjusted(0, corner, 0, -corner));
    const QRegion region = event->region() - inside;
    if (region.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(std::min(1.0, m_opacity * m_fade));
    for (const QRect& r : region)
        painter.drawImage(r, m_picture, r);
}

} // namespace zd
