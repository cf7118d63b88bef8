#include "BackgroundRenderer.h"

#include "BackgroundScene.h"
#include "ConvexFill.h"
#include "DotSprites.h"
#include "WorldMap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace zd::background {

namespace {
constexpr double Trail = 0.26;
constexpr double TwoPi = 2 * std::numbers::pi;
// The beam's region is made of bands this tall, each as wide as the wedge within it: a few dozen
// rectangles, tight enough that little beyond the wedge is repainted.
constexpr int BandHeight = 16;
// Room around the wedge for antialiased edges, the 1.6 point leading line and the lit dots that
// straddle the wedge's sides.
constexpr double WedgeMargin = 3;
// Within the wedge the beam's fill stays put as it turns; only the lit dots fade, by a percent of
// their glow a frame. Each frame brings the dots of every third band of rows up to date, in turn, so that
// a dot's glow is at most two frames behind (a few percent, too little to see on a dot two pixels
// wide), while the wedge's edges, where the beam itself moves, follow every frame.
constexpr int GlowRefreshFrames = 3;
// The city markers pulse slowly (a twentieth of a point and a step or two of alpha a frame): each
// is brought up to date every other frame, half of them each frame. A marker repainted costs
// several rectangles, as its square cuts the bands of rows around it.
constexpr int MarkerRefreshFrames = 2;
// A star's twinkle moves its alpha by about half a step of 8 bits a frame: it is drawn again once
// it has drifted this many steps from what is shown, not at every step.
constexpr int StarAlphaDrift = 2;
// Sea narrower than this between a band's lit dots is repainted with them rather than splitting
// the band's rectangle.
constexpr int WidestSeaWithin = 48;
// Apart further than this, two moments share nothing of the beam's edges: the wedges are redrawn
// whole.
constexpr double LongestStep = 0.1;

// The picture is opaque: kept without alpha, Qt copies it onto the window's backing store (itself
// without alpha) line by line, where a picture with alpha is blended pixel by pixel. The same
// bytes as an opaque premultiplied picture, so the fills that write pixels directly work alike.
QImage canvas(QSize size, qreal ratio, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size * ratio, format);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRect covering(const QRectF& rect)
{
    return rect.adjusted(-1, -1, 1, 1).toAlignedRect();
}

// The pixels a round dot of `radius` about `centre` may touch.
QRect covering(QPointF centre, double radius)
{
    return covering(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

QRect starBounds(const StarPlace& place)
{
    return covering(place.centre, place.diameter / 2);
}

// The x extent of the polygon's edges within the rows y0…y1 (empty when none crosses them).
std::pair<double, double> extentWithin(const QPolygonF& polygon, double y0, double y1)
{
    double lo = std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::lowest();
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        QPointF a = polygon[i];
        QPointF b = polygon[(i + 1) % polygon.size()];
        if (a.y() > b.y())
            std::swap(a, b);
        if (b.y() < y0 || a.y() > y1)
            continue;
        auto xAt = [&](double y) {
            return b.y() == a.y() ? a.x() : a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
        };
        for (const double x : {xAt(std::max(a.y(), y0)), xAt(std::min(b.y(), y1))}) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return {lo, hi};
}

// How far from its centre a dot may touch pixels, lit at its brightest (with its antialiased edge).
double litRadius()
{
    return cellDiameter(1) / 2 + 1;
}

// `rect` in device pixels of an image with `ratio` pixels per point.
QRect devicePixels(const QRect& rect, qreal ratio)
{
    if (ratio == 1)
        return rect;
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}
} // namespace

void BackgroundRenderer::prepare(QSize size, qreal ratio)
{
    if (size == m_size && ratio == m_ratio)
        return;
    m_size = size;
    m_ratio = ratio;
    m_drawn = false;
    const MapBand band = mapBand(size);
    const double radius = cellDiameter(0) / 2;
    const double lit = litRadius();

    m_cells.clear();
    m_cells.reserve(size_t(WorldMap::grid().landCells().size()));
    for (const WorldMap::Cell& cell : WorldMap::grid().landCells()) {
        const QPointF c = cellCentre(band, cell.row, cell.column);
        const QRectF footprint(QPointF(std::floor(c.x() - radius), std::floor(c.y() - radius)),
                               QPointF(std::ceil(c.x() + radius), std::ceil(c.y() + radius)));
        const QRect reach = QRectF(c.x() - lit, c.y() - lit, 2 * lit, 2 * lit).toAlignedRect();
        m_cells.push_back({beamAngle(band, c), c, cell.column, footprint, reach});
    }
    std::sort(m_cells.begin(), m_cells.end(), [](const Cell& a, const Cell& b) { return a.angle < b.angle; });
    m_stars.clear();
    for (int i = 0; i < StarCount; ++i)
        m_stars.push_back(starPlace(i, m_size));
    m_starsShown.assign(m_stars.size(), 0);

    m_base = canvas(size, ratio);
    m_base.fill(fillColour());
    {
        QPainter p(&m_base);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Cell& cell : m_cells) {
            p.setBrush(cellColour(cell.column, 0));
            p.drawEllipse(cell.centre, radius, radius);
        }
    }
    m_vignette = canvas(size, ratio, QImage::Format_ARGB32_Premultiplied);
    m_vignette.fill(Qt::transparent);
    {
        QPainter p(&m_vignette);
        drawVignette(p, size);
    }
    m_frame = canvas(size, ratio);
}

template <typename Visit>
void BackgroundRenderer::forEachLitCell(double sweep, Visit&& visit) const
{
    // Angles run over (−π, π]; the trail (sweep − 0.26, sweep] may lie a turn higher or lower.
    for (const double shift : {-TwoPi, 0.0, TwoPi}) {
        const double lo = sweep - Trail + shift;
        const double hi = sweep + shift;
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), lo, [](const Cell& c, double v) { return c.angle < v; });
        for (; it != m_cells.end() && it->angle <= hi; ++it) {
            const double g = cellGlow(behindBeam(sweep, it->angle));
            if (g > 0)
                visit(*it, g);
        }
    }
}

QRegion BackgroundRenderer::bandsCovering(const QPolygonF& shape) const
{
    // The shape may reach far outside the canvas; each band of rows takes the span its edges cross.
    QRegion region;
    for (int y = 0; y < m_size.height(); y += BandHeight) {
        const auto [lo, hi] = extentWithin(shape, y - WedgeMargin, y + BandHeight + WedgeMargin);
        if (lo > hi)
            continue;
        const int left = std::max(0, int(std::floor(lo - WedgeMargin)));
        const int right = std::min(m_size.width(), int(std::ceil(hi + WedgeMargin)));
        if (left < right)
            region += QRect(left, y, right - left, BandHeight);
    }
    return region;
}

QRegion BackgroundRenderer::fadingDots(double t, int phase) const
{
    // Between the dots the wedge's fill stays put as it turns: only the dots need drawing again,
    // and much of a wedge lies over the sea. Each band of rows the due dots reach takes the spans
    // they cover, split where the sea between them is wide; bands on the same rows as the wedge's
    // sides keep the region in few rectangles, each of which costs a paint and a copy of its own.
    struct Span {
        int band;
        int left;
        int right;
    };
    std::vector<Span> spans;
    forEachLitCell(sweepAngle(t), [&](const Cell& cell, double) {
        if (cell.reach.top() / BandHeight % GlowRefreshFrames != phase)
            return;
        for (int band = cell.reach.top() / BandHeight; band <= cell.reach.bottom() / BandHeight; ++band)
            spans.push_back({band, cell.reach.left(), cell.reach.right() + 1});
    });
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return std::pair(a.band, a.left) < std::pair(b.band, b.left); });
    QRegion region;
    for (size_t i = 0; i < spans.size();) {
        Span joined = spans[i];
        size_t next = i + 1;
        for (; next < spans.size() && spans[next].band == joined.band && spans[next].left <= joined.right + WidestSeaWithin; ++next)
            joined.right = std::max(joined.right, spans[next].right);
        const int top = joined.band * BandHeight;
        region += QRect(joined.left, top, joined.right - joined.left, std::min(BandHeight, m_size.height() - top));
        i = next;
    }
    return region;
}

QRegion BackgroundRenderer::changesBetween(double from, double to, int step) const
{
    if (from == to)
        return {};
    const int phase = step % GlowRefreshFrames;
    const bool apart = std::abs(to - from) > LongestStep;
    const QPolygonF before = beamWedge(m_size, from);
    const QPolygonF after = beamWedge(m_size, to);
    QRegion changed;
    if (apart) {
        changed = bandsCovering(before) + bandsCovering(after);
    } else {
        // Where each side of the wedge swept (the leading side carries the bright line and lights
        // the dots it passes; behind the trailing one the dots are dark again), and this frame's
        // share of the dots fading in between.
        const QPointF centre = after.first();
        changed = bandsCovering(QPolygonF{centre, before[1], after[1]})
                  + bandsCovering(QPolygonF{centre, before.last(), after.last()})
                  + fadingDots(to, phase);
    }
    for (size_t i = 0; i < m_stars.size(); ++i) {
        const StarPlace& place = m_stars[i];
        const int drift = std::abs(int(qAlpha(paintedColour(starAt(place, to).colour))) - int(qAlpha(m_starsShown[i])));
        if (drift >= (apart ? 1 : StarAlphaDrift))
            changed += starBounds(place);
    }
    for (int i = 0; i < CityCount; ++i) {
        if (!apart && (step + i) % MarkerRefreshFrames != 0)
            continue;
        changed += covering(cityMarkerAt(i, m_size, to).centre, MarkerMaxRadius);
    }
    for (const double t : {from, to})
        if (const QRectF comet = cometBounds(m_size, t); !comet.isEmpty())
            changed += covering(comet);
    return changed & QRect(QPoint(0, 0), m_size);
}

QRgb BackgroundRenderer::litColour(int column, double glow)
{
    constexpr int GlowSteps = 256;
    const int step = roundedHalfUp(std::clamp(glow, 0.0, 1.0) * GlowSteps);
    const size_t key = size_t(column) * (GlowSteps + 1) + size_t(step);
    if (m_litColours.size() <= key)
        m_litColours.resize(std::max(key + 1, size_t(WorldMap::Columns) * (GlowSteps + 1)));
    QRgb& colour = m_litColours[key];
    if (colour == 0)
        colour = paintedColour(cellColour(column, double(step) / GlowSteps));
    return colour;
}

void BackgroundRenderer::render(const QRegion& region, double t)
{
    // The still picture first, copied row by row, then everything that moves, clipped to the
    // region; the order of the layers is the order of the full picture's.
    // One detach for the frame, not one a row.
    uchar* const frameBits = m_frame.bits();
    const qsizetype bytesPerLine = m_frame.bytesPerLine();
    for (const QRect& rect : region) {
        const QRect pixels = devicePixels(rect, m_ratio) & m_base.rect();
        const qsizetype bytes = qsizetype(pixels.width()) * 4;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            std::memcpy(frameBits + y * bytesPerLine + pixels.left() * 4, m_base.constScanLine(y) + pixels.left() * 4, size_t(bytes));
    }
    // The lit dots within the region, by the pixels they may touch; a dot is drawn only where the
    // region is, since the rest of the wedge keeps the glow it was last drawn with.
    struct LitCell {
        const Cell* cell;
        double glow;
        QRect reach; // the cell's, beside it for the sort and the search
    };
    std::vector<LitCell> lit;
    const double sweep = sweepAngle(t);
    const QRect bounds = region.boundingRect();
    forEachLitCell(sweep, [&](const Cell& cell, double g) {
        if (!overlap(cell.reach, bounds).isEmpty())
            lit.push_back({&cell, g, cell.reach});
    });
    std::sort(lit.begin(), lit.end(), [](const LitCell& a, const LitCell& b) { return a.reach.top() < b.reach.top(); });
    // Each lit dot with each of the region's rectangles it meets, found once for the two passes
    // over them below.
    struct LitPiece {
        const LitCell* lit;
        QRect rect;
    };
    std::vector<LitPiece> pieces;
    const int tallest = 2 * int(std::ceil(litRadius())) + 1;
    for (const QRect& rect : region) {
        auto it = std::lower_bound(lit.begin(), lit.end(), rect.top() - tallest,
                                   [](const LitCell& c, int y) { return c.reach.top() < y; });
        for (; it != lit.end() && it->reach.top() <= rect.bottom(); ++it)
            if (!overlap(it->reach, rect).isEmpty())
                pieces.push_back({&*it, rect});
    }
    // The trail's cells are drawn afresh, so their unlit dots are cleared first.
    const QRgb fill = paintedColour(fillColour());
    const QRect framePixels(0, 0, m_frame.width(), m_frame.height());
    for (const LitPiece& piece : pieces) {
        const QRect pixels = overlap(devicePixels(overlap(piece.lit->cell->footprint.toRect(), piece.rect), m_ratio), framePixels);
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frameBits + y * bytesPerLine);
            std::fill(line + pixels.left(), line + pixels.right() + 1, fill);
        }
    }
    // The stars by the dots' sprites, as QPainter draws small circles, without its path for each.
    for (size_t i = 0; i < m_stars.size(); ++i) {
        const StarPlace& place = m_stars[i];
        const QRect bounds = starBounds(place);
        if (!region.intersects(bounds))
            continue;
        const QRgb colour = paintedColour(starAt(place, t).colour);
        for (const QRect& rect : region)
            if (rect.intersects(bounds))
                m_dots.draw(m_frame, place.centre * m_ratio, place.diameter * m_ratio, colour, devicePixels(rect, m_ratio));
        if (region.contains(bounds & QRect(QPoint(0, 0), m_size)))
            m_starsShown[i] = colour;
    }
    for (const LitPiece& piece : pieces) {
        const Cell& cell = *piece.lit->cell;
        const double g = piece.lit->glow;
        m_dots.draw(m_frame, cell.centre * m_ratio, cellDiameter(g) * m_ratio, litColour(cell.column, g),
                    devicePixels(piece.rect, m_ratio));
    }
    // The beam as drawBeam() draws it, by the cheaper fill: its wedge is the largest shape here.
    QTransform toPixels = QTransform::fromScale(m_ratio, m_ratio);
    // Cut to the canvas once, a little outside it: each rectangle's fill then clips a few corners
    // rather than the wedge's far arc.
    const QRectF canvasPixels = QRectF(m_frame.rect()).adjusted(-2, -2, 2, 2);
    const QPolygonF wedge = clippedToRect(toPixels.map(beamWedge(m_size, t)), canvasPixels);
    const QPolygonF line = clippedToRect(toPixels.map(beamLineOutline(m_size, t)), canvasPixels);
    for (const QRect& rect : region) {
        const QRect pixels = devicePixels(rect, m_ratio);
        fillConvex(m_frame, wedge, beamColour(), pixels);
        fillConvex(m_frame, line, beamLineColour(), pixels);
    }
    // The markers and the comet each clipped to where the region meets them: clipping to all of
    // the region's rectangles cost more than the few circles drawn in it.
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < CityCount; ++i) {
        const CityMarker marker = cityMarkerAt(i, m_size, t);
        const QRegion part = region & covering(marker.centre, marker.radius);
        if (part.isEmpty())
            continue;
        painter.setClipRegion(part);
        painter.setBrush(marker.colour);
        painter.drawEllipse(marker.centre, marker.radius, marker.radius);
    }
    if (const QRectF comet = cometBounds(m_size, t); !comet.isEmpty()) {
        if (const QRegion part = region & covering(comet); !part.isEmpty()) {
            painter.setClipRegion(part);
            drawComet(painter, m_size, t);
        }
    }
    painter.setClipping(false);
    // The vignette darkens only the edges: nothing to blend in the middle.
    for (const QRect& rect : region - vignetteClearSquare(m_size))
        painter.drawImage(QRectF(rect), m_vignette, QRectF(devicePixels(rect, m_ratio)));
}

QRegion BackgroundRenderer::advance(QSize size, qreal ratio, double t)
{
    prepare(size, ratio);
    if (!m_drawn) {
        const QRegion all(QRect(QPoint(0, 0), size));
        render(all, t);
        m_drawn = true;
        m_t = t;
        return all;
    }
    const QRegion changed = changesBetween(m_t, t, m_step);
    if (!changed.isEmpty())
        render(changed, t);
    m_t = t;
    ++m_step;
    return changed;
}

void BackgroundRenderer::draw(QPainter& painter, QSize size, double t, double energy)
{
    [[maybe_unused]] const double clamped = std::clamp(energy, 0.0, 2.0);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    advance(size, ratio, t);
    painter.drawImage(QPointF(0, 0), m_frame);
}

} // namespace zd::background
