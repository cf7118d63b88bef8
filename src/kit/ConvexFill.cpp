#include "ConvexFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zd {

namespace {

// A convex polygon of few corners, kept on the stack: the fill clips thousands of them a frame.
struct Outline {
    static constexpr int Capacity = 64;
    QPointF points[Capacity];
    int size = 0;

    void add(QPointF p)
    {
        if (size < Capacity)
            points[size++] = p;
    }
};

// The part of a convex outline where `side(p) ≥ 0`, for a side that is linear in p.
template <typename Side>
Outline keep(const Outline& outline, Side side)
{
    Outline out;
    for (int i = 0; i < outline.size; ++i) {
        const QPointF a = outline.points[i];
        const QPointF b = outline.points[(i + 1) % outline.size];
        const double sa = side(a);
        const double sb = side(b);
        if (sa >= 0)
            out.add(a);
        if ((sa >= 0) != (sb >= 0))
            out.add(a + (b - a) * (sa / (sa - sb)));
    }
    return out;
}

Outline rows(const Outline& p, double top, double bottom)
{
    return keep(keep(p, [top](QPointF q) { return q.y() - top; }), [bottom](QPointF q) { return bottom - q.y(); });
}

Outline columns(const Outline& p, double left, double right)
{
    return keep(keep(p, [left](QPointF q) { return q.x() - left; }), [right](QPointF q) { return right - q.x(); });
}

double area(const Outline& p)
{
    double twice = 0;
    for (int i = 0; i < p.size; ++i) {
        const QPointF a = p.points[i];
        const QPointF b = p.points[(i + 1) % p.size];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

QRectF extentOf(const Outline& p)
{
    double x0 = p.points[0].x(), x1 = x0, y0 = p.points[0].y(), y1 = y0;
    for (int i = 1; i < p.size; ++i) {
        x0 = std::min(x0, p.points[i].x());
        x1 = std::max(x1, p.points[i].x());
        y0 = std::min(y0, p.points[i].y());
        y1 = std::max(y1, p.points[i].y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Qt's rounding multiplication of the four channels of x by a / 255.
uint byteMul(uint x, uint a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint(t) | uint(t >> 24);
}

// How far x lies right of a straight edge running down a row from e0 (at its top) to e1 (at its
// bottom), taken where positive and integrated over the row's height: the area of the row left of
// x and right of the edge.
double pastEdge(double x, double e0, double e1)
{
    const double a = std::min(e0, e1);
    const double b = std::max(e0, e1);
    if (x <= a)
        return 0;
    if (x >= b)
        return x - (a + b) / 2;
    return (x - a) * (x - a) / (2 * (b - a));
}

int coverageOf(double covered)
{
    return std::min(255, int(covered * 256));
}

enum class Placement { Inside, Outside, Across };

// Where the pixels of `bounds` lie against a convex polygon: all inside it, all on the far side
// of one of its edges, or neither (also when that cannot be told from its edges alone).
Placement placementOf(const QPolygonF& polygon, const QRect& bounds)
{
    const QPointF corners[] = {QPointF(bounds.left(), bounds.top()), QPointF(bounds.right() + 1, bounds.top()),
                               QPointF(bounds.left(), bounds.bottom() + 1),
                               QPointF(bounds.right() + 1, bounds.bottom() + 1)};
    double twiceArea = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    if (twiceArea == 0)
        return Placement::Across;
    const double turn = twiceArea > 0 ? 1 : -1;
    bool inside = true;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF edge = polygon[(i + 1) % polygon.size()] - a;
        int beyond = 0;
        for (const QPointF& c : corners) {
            const double side = turn * (edge.x() * (c.y() - a.y()) - edge.y() * (c.x() - a.x()));
            if (side < 0) {
                ++beyond;
                inside = false;
            }
        }
        if (beyond == 4)
            return Placement::Outside;
    }
    return inside ? Placement::Inside : Placement::Across;
}

} // namespace

QPolygonF clippedToRect(const QPolygonF& polygon, const QRectF& bounds)
{
    Q_ASSERT(polygon.size() <= Outline::Capacity / 2);
    Outline whole;
    for (const QPointF& p : polygon)
        whole.add(p);
    const Outline inside = rows(columns(whole, bounds.left(), bounds.right()), bounds.top(), bounds.bottom());
    return QPolygonF(QList<QPointF>(inside.points, inside.points + inside.size));
}

QRgb paintedColour(const QColor& colour)
{
    return qPremultiply(colour.rgba64()).toArgb32();
}

void blendCoverage(QRgb* dest, int length, QRgb colour, int coverage)
{
    if (coverage <= 0)
        return;
    if ((coverage & int(qAlpha(colour))) == 255) {
        std::fill(dest, dest + length, colour);
        return;
    }
    if (coverage != 255)
        colour = byteMul(colour, uint(coverage));
    const uint inverse = qAlpha(~colour);
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time, each channel by byteMul's rounding in a 16-bit lane: the beam's
    // wide runs are most of what it blends.
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i over = _mm_set1_epi32(int(colour));
    const auto scaled = [&](__m128i channels) {
        const __m128i t = _mm_mullo_epi16(channels, factor);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), half)), 8);
    };
    for (; i + 4 <= length; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(dest + i);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i under = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(pixels, zero)), scaled(_mm_unpackhi_epi8(pixels, zero)));
        _mm_storeu_si128(at, _mm_add_epi32(under, over));
    }
#endif
    for (; i < length; ++i)
        dest[i] = colour + byteMul(dest[i], inverse);
}

void fillConvex(QImage& image, const QPolygonF& polygon, const QColor& colour, const QRect& clip)
{
    const QRect bounds = clip & image.rect();
    if (bounds.isEmpty() || polygon.size() < 3 || polygon.size() > Outline::Capacity / 2)
        return;
    // A clip wholly inside the polygon is covered in full and one wholly outside is left alone:
    // neither needs the polygon cut to it row by row, which for a region of many small rectangles
    // (the background's) is most of the work.
    switch (placementOf(polygon, bounds)) {
    case Placement::Outside:
        return;
    case Placement::Inside:
        for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            blendCoverage(reinterpret_cast<QRgb*>(image.scanLine(y)) + bounds.left(), bounds.width(), paintedColour(colour), 255);
        return;
    case Placement::Across:
        break;
    }
    Outline whole;
    for (const QPointF& p : polygon)
        whole.add(p);
    const Outline shape = rows(columns(whole, bounds.left(), bounds.right() + 1.0), bounds.top(), bounds.bottom() + 1.0);
    if (shape.size < 3)
        return;
    const QRgb premultiplied = paintedColour(colour);
    const QRectF extent = extentOf(shape);
    const int firstRow = std::max(bounds.top(), int(std::floor(extent.top())));
    const int lastRow = std::min(bounds.bottom(), int(std::ceil(extent.bottom())) - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const Outline piece = rows(shape, y, y + 1);
        if (piece.size < 3)
            continue;
        // Where the piece spans the whole row, the columns between its sides at the row's top
        // and bottom are covered entirely; only the columns its sides cross need their share.
        double fullFrom = std::numeric_limits<double>::max();
        double fullTo = std::numeric_limits<double>::lowest();
        double topLo = fullFrom, topHi = fullTo, bottomLo = fullFrom, bottomHi = fullTo;
        // Whether the piece runs the row's whole height with its corners on its top and bottom
        // only: then each of its sides is one straight edge.
        bool straightSides = true;
        for (int i = 0; i < piece.size; ++i) {
            const QPointF p = piece.points[i];
            if (p.y() == y) {
                topLo = std::min(topLo, p.x());
                topHi = std::max(topHi, p.x());
            } else if (p.y() == y + 1) {
                bottomLo = std::min(bottomLo, p.x());
                bottomHi = std::max(bottomHi, p.x());
            } else {
                straightSides = false;
            }
        }
        int full0 = 0;
        int full1 = -1;
        if (topLo <= topHi && bottomLo <= bottomHi) {
            fullFrom = std::max(topLo, bottomLo);
            fullTo = std::min(topHi, bottomHi);
            full0 = int(std::ceil(fullFrom));
            full1 = int(std::floor(fullTo)) - 1;
        }
        const QRectF span = extentOf(piece);
        const int x0 = std::max(bounds.left(), int(std::floor(span.left())));
        const int x1 = std::min(bounds.right(), int(std::ceil(span.right())) - 1);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        straightSides = straightSides && topLo <= topHi && bottomLo <= bottomHi;
        // A column's share is the difference of the areas left of its two sides: each side's
        // area serves the columns on both of its sides. Between two straight sides that area has
        // a closed form; otherwise the piece is cut at x.
        const auto areaLeftOf = [&](double x) {
            if (straightSides)
                return pastEdge(x, topLo, bottomLo) - pastEdge(x, topHi, bottomHi);
            return area(keep(piece, [x](QPointF q) { return x - q.x(); }));
        };
        double left = areaLeftOf(x0);
        for (int x = x0; x <= x1; ++x) {
            if (x >= full0 && x <= full1) {
                blendCoverage(line + x, full1 - x + 1, premultiplied, 255);
                x = full1;
                left = areaLeftOf(x + 1);
                continue;
            }
            const double right = areaLeftOf(x + 1);
            blendCoverage(line + x, 1, premultiplied, coverageOf(right - left));
            left = right;
        }
    }
}

} // namespace zd
