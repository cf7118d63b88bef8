#pragma once

#include "LiveTile.h"
#include "TileChart.h"

#include <functional>

namespace zd {

// A small status tile: its title and a glowing dot, a headline, a sub-line of at most two lines,
// and an animated chart filling the rest; it bobs gently and lights up while the pointer is over it.
class ActionTile : public LiveTile {
    Q_OBJECT
public:
    struct Identity {
        QString title;
        QColor accent;
        QString kind; // the chart's kind
        int height;
        double phase;
    };

    ActionTile(Identity identity, QWidget* parent = nullptr);

    void setText(const QString& big, const QString& sub);
    const QString& big() const { return m_big; }
    const QString& sub() const { return m_sub; }
    const Identity& identity() const { return m_identity; }
    bool hovering() const { return m_hovering; }

    // The border at `t`: its width and opacity, which pulses while hovered.
    struct Border {
        double width;
        double opacity;
    };
    Border borderAt(double t) const;
    // The chart's area inside the tile.
    QRectF chartRect() const;
    // What makes the picture of the chart's moving half for this frame, on any thread while the
    // tile waits (the dashboard makes every tile's in one handoff to Qt's pool); none when the
    // picture is already made.
    std::function<void()> chartMotionJob();

protected:
    QPointF floatOffset(double t) const override;
    // Where the chart moves; the whole tile while its border pulses under the pointer.
    QRegion changingRegion() const override;
    QRect solidArea() const override;
    void paintArea(QPainter& painter, const QRegion& region) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void drawFace();
    void strokeBorder(QPainter& painter, Border border) const;
    void followGlow();

    Identity m_identity;
    QString m_big;
    QString m_sub;
    bool m_hovering = false;
    double m_chartTop = 0;
    QImage m_face; // background, texts and corner ticks: drawn when they change
    TileChartPainter m_chart;
};

} // namespace zd
