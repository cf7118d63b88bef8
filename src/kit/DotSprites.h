#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

#include <memory>
#include <vector>

namespace zd {

// Small antialiased dots, as QPainter draws them, for pictures that lay hundreds a frame: the
// coverage of a dot of each size (to 1/64 pixel) at each position within a pixel (to 1/16) is
// drawn once by QPainter and kept, so that each later dot is a blend of a few pixels.
class DotSprites {
public:
    // Lays a dot of `diameter` pixels centred at `centre` (the image's pixels) in `colour`
    // (premultiplied, as paintedColour() gives it) on an ARGB32 premultiplied `image`.
    void draw(QImage& image, QPointF centre, double diameter, QRgb colour) { draw(image, centre, diameter, colour, image.rect()); }
    // The same, touching no pixel outside `within`.
    void draw(QImage& image, QPointF centre, double diameter, QRgb colour, const QRect& within);

private:
    struct Mask {
        int reach; // pixels from the centre's pixel to the mask's edge
        int size;
        std::vector<uchar> coverage;
        QRect ink; // the pixels of the mask the dot covers at all: a dot blends only those
    };

    const Mask& mask(int phaseX, int phaseY, int diameter64);

    // By diameter (in 64ths of a pixel), then phase: a dot's mask is found by indexing, as
    // hundreds are laid a frame.
    std::vector<std::unique_ptr<Mask>> m_masks;
};

} // namespace zd
