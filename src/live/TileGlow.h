#pragma once

#include "kit/Shadow.h"

#include <QImage>

namespace zd {

// The coloured glow around a dashboard tile whose strength changes from frame to frame: a shadow
// behind the tile (it follows the tile, and fades with it while the tile assembles) that draws one
// cached blurred silhouette at a varying opacity, so a new strength costs a copy, not a new blur.
// The glow is kept outside the tile: the tiles are see-through and a glow under them would tint
// them.
class TileGlow : public ShadowBehind {
    Q_OBJECT
public:
    TileGlow(QWidget* tile, QColor colour, double corner);

    // `radius` is rounded to whole points, so that a few silhouettes serve every strength.
    // `shape` is the tile's outline in its widget, the whole widget when empty.
    void setLook(double opacity, double radius, QRect shape = {});
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr double MaxRadius = 24;
    static constexpr int PaintsBeforeFading = 8;

    // The tile's outline in this widget, and the whole pixels within it, where no glow is.
    QRect tileRect() const;
    QRegion inside() const;
    void preparePicture();
    // The picture already faded to `opacity`, made once the glow has painted several times at one
    // strength (as a settled tile's does every frame the background moves under it): blending a
    // faded picture costs less than fading it in each blend. Null while the strength changes.
    const QImage* fadedPicture(double opacity);
    // Masks the widget to where the glow can be seen.
    void followShape();

    QColor m_colour;
    double m_corner;
    double m_opacity = 0;
    double m_radius = 0;
    QRect m_shape;
    QImage m_picture; // the glow at full strength, kept off the tile, for the tile's size and radius
    QSize m_pictureSize;
    double m_pictureRadius = -1;
    QRect m_pictureShape;
    QImage m_faded; // m_picture at m_fadedOpacity
    qint64 m_fadedFrom = 0;
    double m_fadedOpacity = -1;
    double m_lastPaintedOpacity = -1;
    int m_paintsAtOpacity = 0; // paints in a row at m_lastPaintedOpacity
    int m_maskThreshold = -1; // the least alpha of the picture that shows, when the mask was made
    double m_maskOpacity = 0; // the strength the mask was made for
    QRegion m_maskRegion;     // the mask, as made
    QSize m_maskSize;         // the widget's size when it was made
};

} // namespace zd
