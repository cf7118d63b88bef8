/*
 * Makes soft shadows. A rounded rectangle is drawn as a grey mask in device pixels, blurred with
 * three box-blur rounds, and tinted into a premultiplied image that is cached per size, style and
 * ratio. paintShadow places that image around a rectangle. ShadowBehind is a sibling widget kept
 * just under its target, resized and shown or hidden as the target changes, and it paints the
 * cached image, leaving out the target's inside when the shadow is kept outside.
 */
#include "Shadow.h"

#include <QCache>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace zd {

namespace {

// Three box blurs in a row come close to a Gaussian blur.
void boxBlur(std::vector<float>& a, int w, int h, int r)
{
    if (r <= 0)
        return;
    std::vector<float> tmp(a.size());
    const float scale = 1.0f / float(2 * r + 1);
    // One pass keeps a sliding sum along each of `lines` lines of `len` samples spaced `step`
    // apart, each line starting at line × stride: step 1 with stride w walks rows, and step w with
    // stride 1 walks columns.
    auto pass = [&](std::vector<float>& src, std::vector<float>& dst, int len, int lines, int step, int stride) {
        for (int line = 0; line < lines; ++line) {
            const int base = line * stride;
            float sum = 0;
            // The first window reaches r samples past the start; clamped indices let the edge
            // sample stand in for those outside the image.
            for (int i = -r; i <= r; ++i)
                sum += src[base + std::clamp(i, 0, len - 1) * step];
            for (int i = 0; i < len; ++i) {
                dst[base + i * step] = sum * scale;
                // Each move by one adds the sample entering at i + r + 1 and drops the one leaving
                // at i − r, so a line costs the same whatever the radius.
                sum += src[base + std::min(i + r + 1, len - 1) * step] - src[base + std::max(i - r, 0) * step];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(a, tmp, w, h, 1, w);
        pass(tmp, a, h, w, w, 1);
    }
}

// Offset and outsideOnly stay out of the key because the image does not depend on them, so styles
// differing only there share one entry.
QString keyOf(QSize size, const ShadowStyle& s, qreal ratio)
{
    return QStringLiteral("%1x%2/%3/%4/%5@%6")
        .arg(size.width())
        .arg(size.height())
        .arg(s.colour.rgba())
        .arg(s.radius)
        .arg(s.corner)
        .arg(ratio);
}

} // namespace

const QImage& shadowImage(QSize size, const ShadowStyle& style, qreal ratio)
{
    // Holds at most 64 images at the default cost of one each; the cache owns them and deletes the
    // least recently used beyond that.
    static QCache<QString, QImage> cache(64);
    const QString key = keyOf(size, style, ratio);
    if (QImage* hit = cache.object(key))
        return *hit;

    // Drawn and blurred in device pixels, so that on a high-density screen the shadow's falloff
    // and the clear edge it keeps around a see-through shape are as fine as the shape's own.
    const int margin = int(std::ceil(style.radius * 2));
    // Example: a 100 × 40 shape with radius 8 at ratio 2 has a margin of 16, a 264 × 144
    // device-pixel image, and a blur radius of lround(8 × 0.5 × 2) = 8.
    const int w = int(std::ceil((size.width() + 2 * margin) * ratio));
    const int h = int(std::ceil((size.height() + 2 * margin) * ratio));
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.scale(ratio, ratio);
        p.drawRoundedRect(QRectF(margin, margin, size.width(), size.height()), style.corner, style.corner);
    }
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = mask.constScanLine(y)[x] / 255.0f;
    // The platform's shadow radius is about twice the blur's standard deviation.
    boxBlur(alpha, w, h, int(std::lround(style.radius * 0.5 * ratio)));

    auto* image = new QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    const float a0 = style.colour.alphaF();
    const QRgb rgb = style.colour.rgb();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The blurred coverage scales the colour's own alpha: coverage 0.5 under a colour of
            // alpha 0.4 gives int(51 + 0.5) = 51 of 255.
            const int a = std::clamp(int(alpha[size_t(y) * w + x] * a0 * 255.0f + 0.5f), 0, 255);
            line[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
        }
    }
    cache.insert(key, image);
    return *image;
}

void paintShadow(QPainter& painter, const QRectF& rect, const ShadowStyle& style)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& image = shadowImage(rect.size().toSize(), style, ratio);
    const double margin = std::ceil(style.radius * 2);
    // The image extends the margin beyond the shape on every side, so it starts that far up and
    // left of the rect before the offset moves it.
    painter.drawImage(rect.topLeft() + style.offset - QPointF(margin, margin), image);
}

ShadowBehind::ShadowBehind(QWidget* target, ShadowStyle style)
    : QWidget(target->parentWidget()), m_target(target), m_style(std::move(style))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

void ShadowBehind::setStyle(ShadowStyle style)
{
    m_style = std::move(style);
    m_cache.invalidate();
    follow();
    update();
}

bool ShadowBehind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // Reparenting keeps the shadow a sibling; setParent leaves a widget hidden, and
            // follow() shows it again if the target allows.
            setParent(m_target->parentWidget());
            follow();
            break;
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

void ShadowBehind::follow()
{
    if (!m_target || !parentWidget()) {
        hide();
        return;
    }
    // Leaves room for the blur plus the larger offset component on all four sides: radius 8 and
    // offset (0, 4) give 20.
    const int margin = int(std::ceil(m_style.radius * 2 + std::max(std::abs(m_style.offset.x()), std::abs(m_style.offset.y()))));
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    // Only a target whose last explicit call hid it hides the shadow.
    const bool hiddenOnPurpose = m_target->isHidden() && m_target->testAttribute(Qt::WA_WState_ExplicitShowHide);
    setVisible(parentWidget() && !hiddenOnPurpose);
    if (parentWidget())
        stackUnder(m_target);
}

QRegion ShadowBehind::clearInside(const QRect& shape, double corner) const
{
    if (shape == m_insideOf && corner == m_insideCorner)
        return m_inside;
    const int whole = int(std::ceil(corner));
    // This is the band between the corner rows, one pixel in from each side. For a shape less than
    // twice the corner high, it is empty and the loop fills every row.
    QRegion region(shape.adjusted(1, whole, -1, -whole));
    // A shape lower than its two corners has its corners' rows meet in the middle, and none below.
    for (int row = 0; row < whole && row <= (shape.height() - 1) / 2; ++row) {
        // dx is how far the arc reaches from the corner's centre at this row. The inset is the
        // rest, rounded up, plus the pixel kept clear for the antialiased edge. With corner 14,
        // row 0 gives 15, row 4 gives ceil(14 − 9.80) + 1 = 6, and row 13 gives 2.
        const double dy = corner - row;
        const double dx = dy >= corner ? 0 : std::sqrt(corner * corner - dy * dy);
        const int inset = int(std::ceil(corner - dx)) + 1;
        if (2 * inset >= shape.width())
            continue;
        region += QRect(shape.left() + inset, shape.top() + row, shape.width() - 2 * inset, 1);
        region += QRect(shape.left() + inset, shape.bottom() - row, shape.width() - 2 * inset, 1);
    }
    m_insideOf = shape;
    m_insideCorner = corner;
    m_inside = region;
    return region;
}

void ShadowBehind::paintEvent(QPaintEvent* event)
{
    if (!m_target)
        return;
    const QRect targetRect(m_target->geometry().topLeft() - geometry().topLeft(), m_target->size());
    // A shadow kept outside its shape is clear inside it, where a see-through tile repaints with
    // the background moving beneath it: blending nothing there cost as much as the shadow.
    QPaintEvent outside(m_style.outsideOnly ? event->region() - clearInside(targetRect, m_style.corner) : event->region());
    if (outside.region().isEmpty())
        return;
    m_cache.paint(this, &outside, [&](QPainter& painter) {
        if (m_style.outsideOnly) {
            QPainterPath outside;
            outside.addRect(rect());
            QPainterPath shape;
            shape.addRoundedRect(QRectF(targetRect), m_style.corner, m_style.corner);
            // clearInside removes only whole pixels well inside the shape. This clip takes out the
            // exact rounded shape from what is still drawn, so no shadow falls on the see-through
            // tile.
            painter.setClipPath(outside.subtracted(shape));
        }
        paintShadow(painter, QRectF(targetRect), m_style);
    });
}

} // namespace zd

