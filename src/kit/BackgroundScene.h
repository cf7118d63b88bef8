#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The animated scene behind every screen: stars, the dotted world map swept by a radar beam,
// city markers, a comet every 18 seconds and a vignette. Everything is a function of the canvas
// size and of t, the seconds of display time.
namespace zd::background {

// The scene's pseudo-random hash: fract(sin(x) × 43758.5453).
double hash(double x);

const QColor& fillColour();
const QColor& hotColour(); // city markers and the comet

// The sweep angle: one turn every 58.8 seconds, pointing east at t = 0.
double sweepAngle(double t);

// The map band spans the full width, 0.9 h high from 0.05 h.
struct MapBand {
    double top;
    double height;
    double colW;
    double rowH;
    QPointF centre;
    double squeeze; // k = mapH / w
};
MapBand mapBand(QSizeF size);

QPointF cellCentre(const MapBand& band, int row, int column);
// The angle of a point as the beam sees it, and how far the beam has passed it (0…2π).
double beamAngle(const MapBand& band, QPointF point);
double behindBeam(double sweep, double angle);
// The glow of a cell the beam passed `delta` radians ago: 1 at the edge, 0 from 0.26 on.
double cellGlow(double delta);
QColor cellColour(int column, double glow);
double cellDiameter(double glow);

// The comet of time t: flying while τ = t − 18 n < 2.6, with seed n and progress u = τ / 2.6.
struct Comet {
    bool visible;
    int seed;
    double u;
};
Comet cometAt(double t);

// One of the 60 twinkling stars at time t.
struct Star {
    QPointF centre;
    double diameter;
    QColor colour;
};
constexpr int StarCount = 60;
Star starAt(int index, QSizeF size, double t);
// What of a star stays while it twinkles: where it is, how large, how fast and how bright.
struct StarPlace {
    QPointF centre;
    double diameter;
    double rate;
    double phase;
    double brightness;
};
StarPlace starPlace(int index, QSizeF size);
Star starAt(const StarPlace& place, double t);

// One of the 8 city markers at time t; none is ever larger than MarkerMaxRadius.
struct CityMarker {
    QPointF centre;
    double radius;
    QColor colour;
};
constexpr int CityCount = 8;
constexpr double MarkerMaxRadius = 5.0;
CityMarker cityMarkerAt(int index, QSizeF size, double t);

// The beam's wedge: the map's centre, the leading edge and the trail's arc, far outside the map.
QPolygonF beamWedge(QSizeF size, double t);
// The beam's fill and its leading line, a 1.6 point stroke with square ends, as an outline.
const QColor& beamColour();
const QColor& beamLineColour();
constexpr double BeamLineWidth = 1.6;
QPolygonF beamLineOutline(QSizeF size, double t);
// The rectangle the comet's dots cover at time t (their centres' span widened by the largest
// dot); empty while no comet flies.
QRectF cometBounds(QSizeF size, double t);

void drawStars(QPainter& painter, QSizeF size, double t);
void drawMapCells(QPainter& painter, QSizeF size, double t);
void drawWorldMap(QPainter& painter, QSizeF size, double t); // cells, beam and city markers
void drawBeam(QPainter& painter, QSizeF size, double t);
void drawCityMarkers(QPainter& painter, QSizeF size, double t);
void drawComet(QPainter& painter, QSizeF size, double t);
void drawVignette(QPainter& painter, QSizeF size);
// The largest square about the centre where the vignette is fully transparent.
QRect vignetteClearSquare(QSize size);

// The whole scene, drawn step by step with one circle per land cell: the reference picture.
// `energy` is clamped to 0…2 and changes nothing in the picture.
void drawScene(QPainter& painter, QSizeF size, double t, double energy);

} // namespace zd::background
