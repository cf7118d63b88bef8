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
    // Left unset until added: zeroing a kilobyte for every cut was most of what a cut cost.
    union {
        QPointF points[Capacity];
    };
    int size = 0;

    Outline() {}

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

// Lays the columns x0…x1 of a row: those from full0 to full1 covered entirely, each other by
// its share, the difference of the row's areas left of its two sides.
template <typename AreaLeftOf>
void layColumns(QRgb* line, int x0, int x1, int full0, int full1, AreaLeftOf&& areaLeftOf, QRgb premultiplied)
{
    double left = areaLeftOf(x0);
    for (int x = x0; x <= x1; ++x) {
        if (x >= full0 && x <= full1) {
            const int end = std::min(full1, x1);
            blendCoverage(line + x, end - x + 1, premultiplied, 255);
            x = end;
            left = areaLeftOf(x + 1);
            continue;
        }
        const double right = areaLeftOf(x + 1);
        blendPixel(line[x], premultiplied, coverageOf(right - left));
        left = right;
    }
}

// A row's piece of the polygon whose left and right sides are each one straight edge: it runs
// from `topLeft`…`topRight` along the row's top to `bottomLeft`…`bottomRight` along its bottom.
struct StraightRow {
    double topLeft, topRight, bottomLeft, bottomRight;
};

// Lays a row's piece with straight sides on `line`, in the columns from `first` to `last`.
void fillStraightRow(QRgb* line, const StraightRow& row, int first, int last, QRgb premultiplied)
{
    // A column's share is the difference of the areas left of its two sides: each side's area
    // serves the columns on both of its sides. Between the sides' inner ends the columns are
    // covered entirely.
    const auto areaLeftOf = [&row](double x) {
        return pastEdge(x, row.topLeft, row.bottomLeft) - pastEdge(x, row.topRight, row.bottomRight);
    };
    const int full0 = int(std::ceil(std::max(row.topLeft, row.bottomLeft)));
    const int full1 = int(std::floor(std::min(row.topRight, row.bottomRight))) - 1;
    const int x0 = std::max(first, int(std::floor(std::min(row.topLeft, row.bottomLeft))));
    const int x1 = std::min(last, int(std::ceil(std::max(row.topRight, row.bottomRight))) - 1);
    layColumns(line, x0, x1, full0, full1, areaLeftOf, premultiplied);
}

// Lays on `line` (row y) the piece of the polygon cut to the row, within `bounds`' columns.
void fillCutRow(QRgb* line, const Outline& piece, int y, const QRect& bounds, QRgb premultiplied)
{
    if (piece.size < 3)
        return;
    StraightRow sides{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                      std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    // Whether the piece runs the row's whole height with its corners on its top and bottom
    // only: then each of its sides is one straight edge.
    bool straightSides = true;
    for (int i = 0; i < piece.size; ++i) {
        const QPointF p = piece.points[i];
        if (p.y() == y) {
            sides.topLeft = std::min(sides.topLeft, p.x());
            sides.topRight = std::max(sides.topRight, p.x());
        } else if (p.y() == y + 1) {
            sides.bottomLeft = std::min(sides.bottomLeft, p.x());
            sides.bottomRight = std::max(sides.bottomRight, p.x());
        } else {
            straightSides = false;
        }
    }
    if (straightSides && sides.topLeft <= sides.topRight && sides.bottomLeft <= sides.bottomRight) {
        fillStraightRow(line, sides, bounds.left(), bounds.right(), premultiplied);
        return;
    }
    // Otherwise a column's share is the area of the piece cut at its two sides, but for the
    // columns between the ends of its top and bottom, which it covers entirely.
    int full0 = 0;
    int full1 = -1;
    if (sides.topLeft <= sides.topRight && sides.bottomLeft <= sides.bottomRight) {
        full0 = int(std::ceil(std::max(sides.topLeft, sides.bottomLeft)));
        full1 = int(std::floor(std::min(sides.topRight, sides.bottomRight))) - 1;
    }
    const auto areaLeftOf = [&piece](double x) { return area(keep(piece, [x](QPointF q) { return x - q.x(); })); };
    const QRectF span = extentOf(piece);
    const int x0 = std::max(bounds.left(), int(std::floor(span.left())));
    const int x1 = std::min(bounds.right(), int(std::ceil(span.right())) - 1);
    layColumns(line, x0, x1, full0, full1, areaLeftOf, premultiplied);
}

// Where a convex polygon meets the line at height h: from `left` to `right`.
struct Chord {
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
};

Chord chordAt(const QPolygonF& polygon, double h)
{
    Chord chord;
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % n];
        if ((a.y() < h && b.y() < h) || (a.y() > h && b.y() > h))
            continue;
        const auto take = [&chord](double x) {
            chord.left = std::min(chord.left, x);
            chord.right = std::max(chord.right, x);
        };
        if (a.y() == b.y()) {
            take(a.x());
            take(b.x());
        } else {
            take(a.x() + (b.x() - a.x()) * ((h - a.y()) / (b.y() - a.y())));
        }
    }
    return chord;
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
    const Placement placement = placementOf(polygon, bounds);
    if (placement == Placement::Outside)
        return;
    const QRgb premultiplied = paintedColour(colour);
    // One detach for the whole fill, not one a row.
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const auto lineAt = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); };
    if (placement == Placement::Inside) {
        for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            blendCoverage(lineAt(y) + bounds.left(), bounds.width(), premultiplied, 255);
        return;
    }
    double top = polygon[0].y();
    double bottom = top;
    for (const QPointF& p : polygon) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const int firstRow = std::max(bounds.top(), int(std::floor(top)));
    const int lastRow = std::min(bounds.bottom(), int(std::ceil(bottom)) - 1);
    // A row the polygon crosses from its top to its bottom with no corner in between has one
    // straight edge on each side, whose chords at the row's top and bottom say all. The few rows
    // with a corner inside, or the polygon's top or bottom, are cut from it.
    const auto hasCornerWithin = [&polygon](int y) {
        return std::any_of(polygon.cbegin(), polygon.cend(), [y](QPointF p) { return p.y() > y && p.y() < y + 1; });
    };
    Outline shape;
    bool shapeCut = false;
    Chord above;
    bool aboveKnown = false;
    for (int y = firstRow; y <= lastRow; ++y) {
        QRgb* const line = lineAt(y);
        if (y >= top && y + 1 <= bottom && !hasCornerWithin(y)) {
            if (!aboveKnown)
                above = chordAt(polygon, y);
            const Chord below = chordAt(polygon, y + 1);
            fillStraightRow(line, {above.left, above.right, below.left, below.right}, bounds.left(), bounds.right(),
                            premultiplied);
            above = below;
            aboveKnown = true;
            continue;
        }
        aboveKnown = false;
        if (!shapeCut) {
            Outline whole;
            for (const QPointF& p : polygon)
                whole.add(p);
            shape = rows(columns(whole, bounds.left(), bounds.right() + 1.0), bounds.top(), bounds.bottom() + 1.0);
            shapeCut = true;
        }
        if (shape.size >= 3)
            fillCutRow(line, rows(shape, y, y + 1), y, bounds, premultiplied);
    }
}

void fillRoundedRect(QImage& image, const QRectF& rect, double radius, const QColor& colour)
{
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const QRect pixels = QRect(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                               QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1))
                         & image.rect();
    if (pixels.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRgb premultiplied = paintedColour(colour);
    // Near a corner, a pixel is covered by how far its centre lies inside the corner's curve:
    // close to its share for curves of a few pixels, and at no more cost than a distance.
    const auto cornerShare = [&](int x, int y) {
        const double px = x + 0.5;
        const double py = y + 0.5;
        const double cx = std::clamp(px, rect.left() + radius, rect.right() - radius);
        const double cy = std::clamp(py, rect.top() + radius, rect.bottom() - radius);
        return std::clamp(radius + 0.5 - std::hypot(px - cx, py - cy), 0.0, 1.0);
    };
    const auto inCorner = [&](int x, int y) {
        return (x < rect.left() + radius || x + 1 > rect.right() - radius) && (y < rect.top() + radius || y + 1 > rect.bottom() - radius);
    };
    uchar* const bits = image.bits(); // one detach for the shape
    const qsizetype bytesPerLine = image.bytesPerLine();
    // The rows clear of the corners and wholly between the top and the bottom (most of a bar) are
    // all alike: a run covered whole between the sides, and at most a pixel at each side covered
    // in part, worked out once.
    const int wholeFrom = std::max(pixels.left(), int(std::ceil(rect.left())));
    const int wholeTo = std::min(pixels.right(), int(std::floor(rect.right())) - 1);
    const int leftShare = roundedCoverage(spanShare(pixels.left(), rect.left(), rect.right()));
    const int rightShare = roundedCoverage(spanShare(pixels.right(), rect.left(), rect.right()));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        const double down = spanShare(y, rect.top(), rect.bottom());
        const bool cornerRow = radius > 0 && (y < rect.top() + radius || y + 1 > rect.bottom() - radius);
        if (down == 1 && !cornerRow && wholeTo >= wholeFrom) {
            if (pixels.left() < wholeFrom)
                blendPixel(line[pixels.left()], premultiplied, leftShare);
            blendCoverage(line + wholeFrom, wholeTo - wholeFrom + 1, premultiplied, 255);
            if (pixels.right() > wholeTo)
                blendPixel(line[pixels.right()], premultiplied, rightShare);
            continue;
        }
        // The columns wholly inside the sides, clear of any corner in this row, share the row's
        // coverage: one run, blended four pixels at a time.
        const double inset = cornerRow ? radius : 0;
        const int runFrom = std::max(pixels.left(), int(std::ceil(rect.left() + inset)));
        const int runTo = std::min(pixels.right(), int(std::floor(rect.right() - inset)) - 1);
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (x == runFrom && runTo >= runFrom) {
                blendCoverage(line + x, runTo - runFrom + 1, premultiplied, roundedCoverage(down));
                x = runTo;
                continue;
            }
            const double covered = radius > 0 && inCorner(x, y) ? cornerShare(x, y) : down * spanShare(x, rect.left(), rect.right());
            blendPixel(line[x], premultiplied, roundedCoverage(covered));
        }
    }
}

} // namespace zd
