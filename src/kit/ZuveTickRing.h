#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace zd {

// One tick of a tick ring: its line and whether it is a major tick.
struct RingTick {
    QLineF line;
    bool major;
};

// The ticks of a ring filling `size`: `ticks` of them, clockwise from the top, every
// `majorEvery`-th one major (none when `majorEvery` is not positive).
QList<RingTick> tickRingTicks(QSizeF size, int ticks, int majorEvery);
void drawTickRing(QPainter& painter, QSizeF size, const QColor& colour, int ticks, int majorEvery);

class ZuveTickRing : public QWidget {
    Q_OBJECT
public:
    ZuveTickRing(QColor colour, int ticks, int majorEvery, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    int m_ticks;
    int m_majorEvery;
};

} // namespace zd
