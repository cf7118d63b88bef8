#pragma once

#include "PaintCache.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace zd {

// The glass panel: a rounded rectangle of `corner` filled panelBase and outlined 1 point in
// panelStroke, over a black shadow (45 %, radius 18, 8 down).
void paintGlass(QPainter& painter, const QRectF& rect, double corner);

// The glass tile of `accent`: material and a 5 % accent tint clipped to a rounded rectangle of
// corner 14, outlined in the accent at 24 %, with corner ticks; its shadow is the accent at 14 %,
// radius 16.
void paintGlassTile(QPainter& painter, const QRectF& rect, const QColor& accent);

// A container on the glass panel; its content is padded 16 on all sides.
class ZuveGlass : public QWidget {
    Q_OBJECT
public:
    explicit ZuveGlass(double corner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_corner;
    PaintCache m_cache;
};

// A container on a glass tile of `accent`.
class GlassTile : public QWidget {
    Q_OBJECT
public:
    explicit GlassTile(QColor accent, QWidget* parent = nullptr);
    const QColor& accent() const { return m_accent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    PaintCache m_cache;
};

} // namespace zd
