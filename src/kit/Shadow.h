#pragma once

#include "PaintCache.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace zd {

// A soft shadow as the platform draws one: the shape's silhouette in `colour`, blurred by
// `radius`, moved by `offset`.
struct ShadowStyle {
    QColor colour;
    double radius = 0;
    QPointF offset;
    double corner = 0; // of the rounded rectangle that casts it; half the height makes a capsule
    // A see-through shape (a tinted glass tile) shows what lies under it, so its shadow is kept
    // outside it: a glow under it would tint it.
    bool outsideOnly = false;
};

// The blurred silhouette of a rounded rectangle of `size` (in points), with a margin of
// 2 × radius on every side, drawn at `ratio` device pixels per point; made once per size, style
// and ratio, then reused.
const QImage& shadowImage(QSize size, const ShadowStyle& style, qreal ratio = 1);

// Paints the shadow of a rounded rectangle at `rect`, at the pixel ratio of the painter's device.
void paintShadow(QPainter& painter, const QRectF& rect, const ShadowStyle& style);

// Puts a shadow under `target`: a sibling widget just below it in the stacking order that follows
// its geometry and visibility and paints the cached shadow, so the shadow may spill outside the
// target's own rectangle without taking layout space.
class ShadowBehind : public QWidget {
    Q_OBJECT
public:
    ShadowBehind(QWidget* target, ShadowStyle style);

    void setStyle(ShadowStyle style);
    QWidget* target() const { return m_target; }
    const ShadowStyle& style() const { return m_style; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The whole pixels within `shape` (in this widget) rounded to `corner`, one more pixel in, so
    // that its antialiased edge stays outside: where a shadow kept outside its shape has nothing
    // to draw. Kept for the last shape asked for.
    QRegion clearInside(const QRect& shape, double corner) const;

private:
    void follow();

    QPointer<QWidget> m_target;
    ShadowStyle m_style;
    PaintCache m_cache;
    mutable QRect m_insideOf; // the shape clearInside() last worked out, at m_insideCorner
    mutable double m_insideCorner = -1;
    mutable QRegion m_inside;
};

} // namespace zd
