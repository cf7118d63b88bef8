#pragma once

#include "kit/Shadow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace zd {

// The coloured glow around a dashboard tile whose strength changes from frame to frame: a sibling
// just below the tile that follows its geometry and draws one cached blurred silhouette at a
// varying opacity, so a new strength costs a copy, not a new blur. The glow is kept outside the
// tile: the tiles are see-through and a glow under them would tint them.
class TileGlow : public QWidget {
    Q_OBJECT
public:
    TileGlow(QWidget* tile, QColor colour, double corner);

    // `radius` is rounded to whole points, so that a few silhouettes serve every strength.
    void setLook(double opacity, double radius);
    double opacity() const { return m_opacity; }
    // The tile's own fade (its opacity while it appears), applied on top of the look's.
    void setFade(double fade);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    int margin() const;

    QPointer<QWidget> m_tile;
    QColor m_colour;
    double m_corner;
    double m_opacity = 0;
    double m_radius = 0;
    double m_fade = 1;
    QImage m_picture; // the glow at full strength, kept off the tile, for the tile's size and radius
    QSize m_pictureSize;
    double m_pictureRadius = -1;
    static constexpr double MaxRadius = 24;
};

} // namespace zd
