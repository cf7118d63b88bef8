/*
 * Works out, from a canvas size and a time t alone, where everything in the animated background
 * lies and how it looks, and paints the whole scene with QPainter. Map geometry comes from
 * mapBand(), which cellCentre(), beamAngle(), beamWedge() and cityMarkerAt() all share. The beam's
 * sweep, the land cells' glow, star twinkle, city pulses and the comet are each a pure function of
 * t, so any moment can be asked about again in any order. drawScene() lays the layers in a fixed
 * order: fill, stars, map cells, beam, city markers, comet, vignette.
 */
#include "BackgroundScene.h"

#include "ConvexFill.h"
#include "WorldMap.h"
#include "ZuveTheme.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zd::background {

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Trail = 0.26;

double fract(double v)
{
    // Fractional part in [0, 1), negative input included: −0.25 gives 0.75.
    return v - std::floor(v);
}

struct City {
    double latitude;
    double longitude;
};
constexpr City Cities[] = {{40.7, -74.0}, {51.5, -0.1}, {35.7, 139.7}, {-33.9, 151.2},
                           {37.8, -122.4}, {25.2, 55.3}, {-23.5, -46.6}, {1.3, 103.8}};

void fillCircle(QPainter& painter, QPointF centre, double diameter, const QColor& colour)
{
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}
} // namespace

double hash(double x)
{
    // Repeatable pseudo-random value in [0, 1): the same x always gives the same result, so star
    // places and comet paths stay put from frame to frame.
    return fract(std::sin(x) * 43758.5453);
}

const QColor& fillColour()
{
    static const QColor colour = rgb(0.011, 0.011, 0.02);
    return colour;
}

const QColor& hotColour()
{
    static const QColor colour = rgb(1.0, 0.92, 0.72);
    return colour;
}

double sweepAngle(double t)
{
    // One full turn every 58.8 units of t, in [0, 2π): t = 29.4 gives π.
    return 2 * Pi * fract(t / 58.8);
}

MapBand mapBand(QSizeF size)
{
    const double w = size.width();
    const double mapH = 0.9 * size.height();
    const double top = 0.05 * size.height();
    // The band takes the middle 90% of the height. squeeze, the band's height over the width,
    // flattens the beam's circle into the band's ellipse: at 1000×500, top is 25, the band 450
    // tall, squeeze 0.45.
    return {top, mapH, w / WorldMap::Columns, mapH / WorldMap::Rows, QPointF(w / 2, top + mapH / 2), mapH / w};
}

QPointF cellCentre(const MapBand& band, int row, int column)
{
    return {band.colW * (column + 0.5), band.top + band.rowH * (row + 0.5)};
}

double beamAngle(const MapBand& band, QPointF point)
{
    // Dividing the y offset by squeeze undoes the ellipse, so the angle matches the parameter
    // beamWedge() traces. The result lies in (−π, π].
    return std::atan2((point.y() - band.centre.y()) / band.squeeze, point.x() - band.centre.x());
}

double behindBeam(double sweep, double angle)
{
    const double d = sweep - angle;
    // How far the sweep has passed `angle`, wrapped into [0, 2π): sweep 0.1 and angle 3.0 give
    // −2.9 + 2π ≈ 3.38.
    return d - 2 * Pi * std::floor(d / (2 * Pi));
}

double cellGlow(double delta)
{
    // Full glow right at the beam's leading side, falling linearly to none Trail behind it: 0.13
    // behind gives 0.5.
    return delta < Trail ? 1 - delta / Trail : 0;
}

QColor cellColour(int column, double glow)
{
    const double h0 = 0.04 + 0.5 * column / WorldMap::Columns;
    // The unlit hue runs with the column from 0.04 towards 0.54; glow moves it 90% of the way to
    // 0.085, with saturation, value and alpha rising alongside.
    const double hue = h0 + (0.085 - h0) * 0.9 * glow;
    return QColor::fromHsvF(float(hue), float(0.72 + 0.22 * glow), float(0.5 + 0.45 * glow), float(0.66 + 0.32 * glow));
}

double cellDiameter(double glow)
{
    return 1.3 + 1.3 * glow;
}

Comet cometAt(double t)
{
    // A comet every 18 units of t, shown for the first 2.6 of each. t = 37 gives n = 2, tau = 1, u
    // ≈ 0.385. The period number seeds the comet's path.
    const double n = std::floor(t / 18);
    const double tau = t - 18 * n;
    return {tau < 2.6, int(n), tau / 2.6};
}

StarPlace starPlace(int i, QSizeF size)
{
    // Each value is a hash of the index scaled to the canvas, so a resize moves a star in
    // proportion and keeps its look.
    return {{hash(12.9898 * i) * size.width(), hash(78.233 * i) * size.height()},
            hash(5.1 * i) * 0.9 + 0.6,
            hash(1.7 * i) + 0.3,
            double(i),
            hash(3.17 * i) * 0.12 + 0.05};
}

Star starAt(const StarPlace& place, double t)
{
    const double s = std::sin(place.rate * t + place.phase);
    // The twinkle factor swings between 0.4 and 1 of the star's brightness.
    const double b = (0.5 * s + 0.5) * 0.6 + 0.4;
    return {place.centre, place.diameter, rgb(1, 1, 1, place.brightness * b)};
}

Star starAt(int i, QSizeF size, double t)
{
    return starAt(starPlace(i, size), t);
}

void drawStars(QPainter& painter, QSizeF size, double t)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < StarCount; ++i) {
        const Star star = starAt(i, size, t);
        fillCircle(painter, star.centre, star.diameter, star.colour);
    }
}

void drawMapCells(QPainter& painter, QSizeF size, double t)
{
    const MapBand band = mapBand(size);
    const double sweep = sweepAngle(t);
    painter.setPen(Qt::NoPen);
    for (const WorldMap::Cell& cell : WorldMap::grid().landCells()) {
        const QPointF centre = cellCentre(band, cell.row, cell.column);
        const double g = cellGlow(behindBeam(sweep, beamAngle(band, centre)));
        fillCircle(painter, centre, cellDiameter(g), cellColour(cell.column, g));
    }
}

QPolygonF beamWedge(QSizeF size, double t)
{
    const MapBand band = mapBand(size);
    const double sweep = sweepAngle(t);
    // R is at least the width and the band's height, so every point of the arc lies outside the
    // canvas from the centre in any direction.
    const double R = std::max(band.height, size.width());
    const QPointF c = band.centre;
    auto at = [&](double angle) { return QPointF(c.x() + R * std::cos(angle), c.y() + band.squeeze * R * std::sin(angle)); };
    QPolygonF wedge;
    // The centre comes first, then the leading side's far point, then 24 points back along the arc
    // to the trailing side. Code reading wedge[0], wedge[1] and the last point depends on this
    // order.
    wedge << c << at(sweep);
    for (int j = 1; j <= 24; ++j)
        wedge << at(sweep - Trail * j / 24);
    return wedge;
}

namespace {
// The segment from `inside` (within `bounds`) towards `outside`, ending where it leaves `bounds`.
QPointF exitPoint(QPointF inside, QPointF outside, const QRectF& bounds)
{
    double f = 1;
    const QPointF d = outside - inside;
    if (d.x() > 0) f = std::min(f, (bounds.right() - inside.x()) / d.x());
    if (d.x() < 0) f = std::min(f, (bounds.left() - inside.x()) / d.x());
    if (d.y() > 0) f = std::min(f, (bounds.bottom() - inside.y()) / d.y());
    if (d.y() < 0) f = std::min(f, (bounds.top() - inside.y()) / d.y());
    // f is the smallest fraction of d that reaches any side, capped at 1 so the point never passes
    // `outside`, and kept from going negative.
    return inside + d * std::max(0.0, f);
}
} // namespace

const QColor& beamColour()
{
    static const QColor colour = rgb(1.0, 0.69, 0.28, 0.07);
    return colour;
}

const QColor& beamLineColour()
{
    static const QColor colour = rgb(1.0, 0.82, 0.42, 0.42);
    return colour;
}

QPolygonF beamLineOutline(QSizeF size, double t)
{
    const QPolygonF wedge = beamWedge(size, t);
    const QPointF from = wedge[0];
    const QPointF to = wedge[1];
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF along = d / length * (BeamLineWidth / 2);
    const QPointF across(-along.y(), along.x());
    // A rectangle BeamLineWidth wide around the segment, reaching half a width past each end, as
    // the default square-capped pen in drawBeam() draws the line.
    return QPolygonF{} << from - along - across << to + along - across << to + along + across << from - along + across;
}

void drawBeam(QPainter& painter, QSizeF size, double t)
{
    // The wedge reaches far beyond the canvas; antialiased filling costs by the outline's
    // extent, so it is cut a few points outside the canvas first, where no pixel changes.
    const QRectF bounds = QRectF(QPointF(0, 0), size).adjusted(-4, -4, 4, 4);
    const QPolygonF wedge = beamWedge(size, t);
    painter.setPen(Qt::NoPen);
    painter.setBrush(beamColour());
    painter.drawPolygon(clippedToRect(wedge, bounds));
    painter.setPen(QPen(beamLineColour(), BeamLineWidth));
    painter.drawLine(wedge[0], exitPoint(wedge[0], wedge[1], bounds));
    painter.setPen(Qt::NoPen);
}

CityMarker cityMarkerAt(int i, QSizeF size, double t)
{
    const MapBand band = mapBand(size);
    // Longitude maps linearly over the whole width and latitude over the band: longitude −0.1
    // lands just left of the middle.
    const double x = (Cities[i].longitude + 180) / 360 * size.width();
    const double y = band.top + band.height * (90 - Cities[i].latitude) / 180;
    const double p = 0.5 * std::sin(1.2 * t + 1.1 * i) + 0.5;
    // The pulse p runs from 0 to 1, shifted for each city: radius 2.4 to 5.0, opacity 0.3 to 0.7.
    return {{x, y}, 2.6 * p + 2.4, withOpacity(hotColour(), 0.4 * p + 0.3)};
}

void drawCityMarkers(QPainter& painter, QSizeF size, double t)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < CityCount; ++i) {
        const CityMarker marker = cityMarkerAt(i, size, t);
        fillCircle(painter, marker.centre, 2 * marker.radius, marker.colour);
    }
}

void drawWorldMap(QPainter& painter, QSizeF size, double t)
{
    drawMapCells(painter, size, t);
    drawBeam(painter, size, t);
    drawCityMarkers(painter, size, t);
}

namespace {
struct CometPath {
    QPointF start;
    QPointF span; // from the start to the end of the flight
    double fade;
};

CometPath cometPath(const Comet& comet, QSizeF size)
{
    const double s = comet.seed;
    const double x0 = (0.8 * hash(24.3 * s) + 0.08) * size.width();
    const double y0 = (0.2 * hash(51.7 * s) + 0.04) * size.height();
    const double alpha = 0.34 * hash(9.1 * s) + 0.16 * Pi;
    const double L = 0.6 * std::max(size.width(), size.height());
    // Starts in the upper part, heads down and right at 0.50 to 0.84 radians, and flies 0.6 of the
    // longer side. fade is 0 at both ends of the flight and 1 midway.
    return {{x0, y0}, {L * std::cos(alpha), L * std::sin(alpha)}, std::sin(Pi * comet.u)};
}

constexpr int CometDots = 16;
double cometDotProgress(const Comet& comet, int j)
{
    // Each dot further back lags 0.12/16 of the flight; at the start the trailing dots sit on the
    // start point.
    return std::max(0.0, comet.u - 0.12 * j / CometDots);
}
} // namespace

QRectF cometBounds(QSizeF size, double t)
{
    const Comet comet = cometAt(t);
    if (!comet.visible)
        return {};
    const CometPath path = cometPath(comet, size);
    const QPointF head = path.start + path.span * cometDotProgress(comet, 0);
    const QPointF tail = path.start + path.span * cometDotProgress(comet, CometDots - 1);
    const double r = 2.2 / 2; // the head's dot, the largest
    // All dots lie on one line between head and tail, so the box spanning those two plus the
    // head's radius holds every dot.
    return QRectF(head, tail).normalized().adjusted(-r, -r, r, r);
}

void drawComet(QPainter& painter, QSizeF size, double t)
{
    const Comet comet = cometAt(t);
    if (!comet.visible)
        return;
    const CometPath path = cometPath(comet, size);
    painter.setPen(Qt::NoPen);
    for (int j = 0; j < CometDots; ++j) {
        const double q = cometDotProgress(comet, j);
        // Diameters shrink from 2.2 at the head; opacity fades the same way along the tail.
        const double d = 1.8 * (1 - j / 16.0) + 0.4;
        const QPointF centre(path.start.x() + path.span.x() * q, path.start.y() + path.span.y() * q);
        fillCircle(painter, centre, d, withOpacity(hotColour(), 0.4 * path.fade * (1 - j / 16.0)));
    }
}

void drawVignette(QPainter& painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double outer = std::max(w, h);
    QRadialGradient gradient(QPointF(w / 2, h / 2), outer);
    // Transparent within 0.55 of the shorter side from the centre; the stop is given as a fraction
    // of the gradient's radius.
    gradient.setColorAt(0.55 * std::min(w, h) / outer, Qt::transparent);
    gradient.setColorAt(1, rgb(0, 0, 0, 0.2));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

QRect vignetteClearSquare(QSize size)
{
    // Inside the circle where the gradient's first, transparent stop lies; a pixel short of it.
    const double half = 0.55 * std::min(size.width(), size.height()) / std::sqrt(2.0) - 1;
    if (half <= 0)
        return {};
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The aligned rectangle can round outwards, so it is shrunk by one more pixel on each side.
    return QRectF(centre - QPointF(half, half), centre + QPointF(half, half)).toAlignedRect().adjusted(1, 1, -1, -1);
}

void drawScene(QPainter& painter, QSizeF size, double t, double energy)
{
    [[maybe_unused]] const double clamped = std::clamp(energy, 0.0, 2.0);
    // Saved and restored so the pen, brush and render hint set below do not outlast the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each layer paints over the ones before it, so this order is the scene's stacking order.
    painter.fillRect(QRectF(QPointF(0, 0), size), fillColour());
    drawStars(painter, size, t);
    drawWorldMap(painter, size, t);
    drawComet(painter, size, t);
    drawVignette(painter, size);
    painter.restore();
}

} // namespace zd::background
