#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>

#include <algorithm>

namespace zd {

// Fills a convex polygon (in the image's pixels) on an ARGB32 premultiplied image (or an RGB32
// one, whose pixels are the same bytes), antialiased, blending as QPainter blends a solid colour:
// each pixel takes the share of its area the polygon covers, in 256ths. Only pixels inside `clip`
// change. For large shapes of few edges it costs a fraction of QPainter's general antialiased
// fill, which is why the background's beam uses it.
void fillConvex(QImage& image, const QPolygonF& polygon, const QColor& colour, const QRect& clip);

// Fills a rectangle with corners rounded to `radius` (all in the image's pixels), antialiased
// as fillConvex() fills: each pixel by the share of it covered (near the corners' curves, by how
// far it lies inside them). For the small shapes a chart lays by the dozen a frame, where QPainter
// builds and rasterises a path for each; a radius of 0 fills a plain rectangle.
void fillRoundedRect(QImage& image, const QRectF& rect, double radius, const QColor& colour);

// The part of a convex polygon (of at most 32 corners) inside `bounds`.
QPolygonF clippedToRect(const QPolygonF& polygon, const QRectF& bounds);

// A colour as QPainter lays it on an ARGB32 premultiplied image.
QRgb paintedColour(const QColor& colour);
// `premultiplied` laid over `length` pixels with `coverage` (0…255), as QPainter's source-over
// blends an antialiased solid fill.
void blendCoverage(QRgb* dest, int length, QRgb premultiplied, int coverage);

// Qt's rounding multiplication of the four channels of x by a / 255.
inline uint byteMul(uint x, uint a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint(t) | uint(t >> 24);
}

// The share of the pixel span [p, p + 1] that lies within [from, to]: how much of a column (or a
// row) of pixels a shape with straight sides there covers.
inline double spanShare(int p, double from, double to)
{
    return std::clamp(std::min(p + 1.0, to) - std::max(double(p), from), 0.0, 1.0);
}

// A share of a pixel (0…1) as the coverage QPainter's antialiasing gives it, rounded to 255ths.
inline int roundedCoverage(double share)
{
    return int(share * 255 + 0.5);
}

// std::lround() of a value that is not negative and within int's range, the same to the last bit,
// inline: the dots are placed and sized by it hundreds of times a frame, and the C library's is a
// call each time.
inline int roundedHalfUp(double nonNegative)
{
    const int whole = int(nonNegative);
    // Exact: a double and its whole part lie within a factor of two of each other, or the part is 0.
    return nonNegative - whole >= 0.5 ? whole + 1 : whole;
}

// The rectangles' overlap (empty where they do not meet), inline, for rectangles that are not
// turned inside out: QRect's own is a call into the library for each of a frame's dots.
inline QRect overlap(const QRect& a, const QRect& b)
{
    const int left = std::max(a.left(), b.left());
    const int top = std::max(a.top(), b.top());
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    return left <= right && top <= bottom ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// blendCoverage() for one pixel, inline: the edges of shapes and the dots are laid a pixel at a
// time.
inline void blendPixel(QRgb& dest, QRgb premultiplied, int coverage)
{
    if (coverage <= 0)
        return;
    const QRgb colour = coverage == 255 ? premultiplied : byteMul(premultiplied, uint(coverage));
    dest = colour + byteMul(dest, qAlpha(~colour));
}

} // namespace zd
