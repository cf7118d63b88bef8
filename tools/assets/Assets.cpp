// zd-assets: draws the application's pictures into a folder, under the names the screens look
// them up by: the brand mark "rirorov_hq" and the two finishes of the puck, "puck_pearl" (light)
// and "puck_onyx" (dark). With --icons, the application's icon for the hicolor theme instead.
#include "AppIcon.h"

#include <QConicalGradient>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Takes channels as doubles and narrows them to the floats QColor::fromRgbF expects; alpha
// defaults to fully opaque.
QColor rgbF(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The same amber and deep orange that the Z's fill gradient uses for its middle and bottom stops.
const QColor Amber = rgbF(1.0, 0.69, 0.28);
const QColor AmberDeep = rgbF(0.85, 0.45, 0.12);

// A square premultiplied-ARGB image cleared to transparent, so whatever the drawing leaves
// untouched (the corners outside the disc) stays see-through in the PNG rather than holding
// uninitialised pixels.
QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Fades from `colour` at the centre to the same colour at zero alpha on the rim. It leaves the pen
// off and the gradient as the brush, so every caller sets its own pen and brush before drawing
// anything else.
void glowCircle(QPainter& p, QPointF centre, double radius, const QColor& colour)
{
    QRadialGradient g(centre, radius);
    QColor clear = colour;
    clear.setAlphaF(0);
    g.setColorAt(0, colour);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A dark badge: a ringed disc with a tick ring, a hexagonal frame and an angular Z struck
// through by a scan line, all in amber.
QImage brandMark()
{
    const int size = 512;
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);

    // The halo's radius of 250 reaches past the disc's edge (228 plus half the 6-unit pen, 231),
    // so a soft glow shows around the badge while staying inside the 256-unit half-width of the
    // image.
    glowCircle(p, c, 250, rgbF(1.0, 0.6, 0.2, 0.35));
    QRadialGradient disc(c - QPointF(40, 60), 260);
    disc.setColorAt(0, rgbF(0.13, 0.10, 0.07));
    disc.setColorAt(1, rgbF(0.03, 0.025, 0.03));
    p.setBrush(disc);
    p.setPen(QPen(Amber, 6));
    // Brush and pen are both set, so this one call fills the disc and strokes its outer amber
    // ring.
    p.drawEllipse(c, 228, 228);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgbF(1.0, 0.69, 0.28, 0.35), 2));
    p.drawEllipse(c, 208, 208);

    // 72 ticks, one every 5 degrees; every sixth tick (each 30 degrees) is major: longer (200 to
    // 178 rather than 200 to 188), thicker and more opaque. The flat cap ends each tick exactly at
    // its radii.
    for (int i = 0; i < 72; ++i) {
        const double a = 2 * Pi * i / 72;
        const bool major = i % 6 == 0;
        const double r0 = 200, r1 = major ? 178 : 188;
        p.setPen(QPen(rgbF(1.0, 0.69, 0.28, major ? 0.9 : 0.45), major ? 4 : 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(c + QPointF(r0 * std::cos(a), r0 * std::sin(a)), c + QPointF(r1 * std::cos(a), r1 * std::sin(a)));
    }

    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i) {
        // The Pi/6 offset places vertices at 30, 90, 150 and so on degrees, so with y pointing
        // down one vertex sits straight below and one straight above, and the flat sides stand
        // upright at x = ±150·cos 30° ≈ ±130.
        const double a = Pi / 6 + 2 * Pi * i / 6;
        hexagon << c + QPointF(150 * std::cos(a), 150 * std::sin(a));
    }
    p.setPen(QPen(rgbF(1.0, 0.69, 0.28, 0.55), 3));
    p.drawPolygon(hexagon);

    // Traced corner by corner: the top bar spans y −88 to −58, the diagonal runs to the bottom bar
    // at y 60 to 90, and back up. The top bar starts at x −78 while the bottom bar reaches −84.
    QPainterPath z;
    z.moveTo(c + QPointF(-78, -88));
    z.lineTo(c + QPointF(84, -88));
    z.lineTo(c + QPointF(84, -58));
    z.lineTo(c + QPointF(-30, 60));
    z.lineTo(c + QPointF(84, 60));
    z.lineTo(c + QPointF(84, 90));
    z.lineTo(c + QPointF(-84, 90));
    z.lineTo(c + QPointF(-84, 60));
    z.lineTo(c + QPointF(30, -58));
    z.lineTo(c + QPointF(-78, -58));
    z.closeSubpath();
    QLinearGradient zFill(c + QPointF(0, -90), c + QPointF(0, 90));
    zFill.setColorAt(0, rgbF(1.0, 0.85, 0.55));
    zFill.setColorAt(0.5, Amber);
    zFill.setColorAt(1, AmberDeep);
    // Painted after the hexagon but before the Z, so it warms the background behind the letter
    // without washing over it.
    glowCircle(p, c, 150, rgbF(1.0, 0.6, 0.2, 0.25));
    p.setPen(QPen(rgbF(0.2, 0.1, 0.02), 3));
    p.setBrush(zFill);
    p.drawPath(z);

    // Two short stubs on the horizontal centre line, 96 to 120 units out, just beyond the Z's
    // 84-unit half-width.
    p.setPen(QPen(rgbF(1.0, 0.95, 0.85, 0.85), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-120, 0), c + QPointF(-96, 0));
    p.drawLine(c + QPointF(96, 0), c + QPointF(120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    // Two dots at the top and bottom, at radius 218, between the faint inner ring at 208 and the
    // outer ring at 228.
    for (const double a : {-Pi / 2, Pi / 2})
        p.drawEllipse(c + QPointF(218 * std::cos(a), 218 * std::sin(a)), 7, 7);
    return image;
}

// One colour set per finish; a sheen of 0 skips the iridescent overlay entirely.
struct Finish {
    QColor rimLight, rimDark;    // the body's edge, lit and in shade
    QColor faceLight, faceDark;  // the top face
    QColor domeTint;             // the glass window over the light ring
    QColor engraving;
    double sheen;                // strength of the pearl's iridescence
};

// A puck seen from above at a slight tilt: a soft shadow, the body with its bevel, a recessed
// glass window holding an amber light ring, and a specular highlight.
QImage puck(const Finish& f)
{
    const int size = 512;
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Raised 10 units so the side wall, drawn 22 lower, fits: its bottom falls at 246 + 22 + 192 =
    // 460, inside the 512 square.
    const QPointF c(size / 2.0, size / 2.0 - 10);
    const double R = 200;

    // Shadow on the table.
    p.save();
    // The scale squashes the shadow's circle to a flat ellipse, 230 wide and about 80 tall, and
    // also shrinks the 60-unit offset to 21; save and restore keep this scale from reaching the
    // later drawing.
    p.translate(c + QPointF(0, 34));
    p.scale(1.0, 0.35);
    glowCircle(p, QPointF(0, 60), R * 1.15, rgbF(0, 0, 0, 0.55));
    p.restore();

    // Side wall, seen below the top face.
    QLinearGradient wall(c + QPointF(-R, 0), c + QPointF(R, 0));
    wall.setColorAt(0, f.rimDark);
    wall.setColorAt(0.45, f.rimLight);
    wall.setColorAt(1, f.rimDark);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    // The same ellipse as the face, 22 units lower; the face drawn over it leaves only a crescent
    // of wall visible below. The 0.96 vertical factor used throughout gives the slight tilt.
    p.drawEllipse(c + QPointF(0, 22), R, R * 0.96);

    // Top face.
    QRadialGradient face(c + QPointF(-R * 0.35, -R * 0.45), R * 1.5);
    face.setColorAt(0, f.faceLight);
    face.setColorAt(1, f.faceDark);
    p.setBrush(face);
    p.drawEllipse(c, R, R * 0.96);
    if (f.sheen > 0) {
        // A conical sweep starting at 30 degrees; its first and last stops match, so the colours
        // meet without a seam. Alpha is the finish's sheen.
        QConicalGradient sheen(c, 30);
        sheen.setColorAt(0.0, rgbF(1.0, 0.85, 0.9, f.sheen));
        sheen.setColorAt(0.33, rgbF(0.8, 0.95, 1.0, f.sheen));
        sheen.setColorAt(0.66, rgbF(0.95, 1.0, 0.85, f.sheen));
        sheen.setColorAt(1.0, rgbF(1.0, 0.85, 0.9, f.sheen));
        p.setBrush(sheen);
        p.drawEllipse(c, R, R * 0.96);
    }
    // Bevel.
    p.setBrush(Qt::NoBrush);
    QLinearGradient bevel(c + QPointF(0, -R), c + QPointF(0, R));
    bevel.setColorAt(0, rgbF(1, 1, 1, 0.7));
    bevel.setColorAt(1, rgbF(0, 0, 0, 0.35));
    p.setPen(QPen(QBrush(bevel), 5));
    // Stroked 10 units inside the rim, light at the top and dark at the bottom, to suggest a
    // raised edge.
    p.drawEllipse(c, R - 10, (R - 10) * 0.96);

    // Recessed window with the light ring.
    const double w = R * 0.58;
    QRadialGradient well(c + QPointF(0, w * 0.2), w * 1.1);
    well.setColorAt(0, rgbF(0.02, 0.02, 0.03));
    well.setColorAt(1, f.domeTint);
    p.setPen(QPen(rgbF(0, 0, 0, 0.45), 4));
    p.setBrush(well);
    p.drawEllipse(c, w, w * 0.96);
    // Painted after the dark well so it lifts the glass from behind the ring.
    glowCircle(p, c, w * 0.95, rgbF(1.0, 0.6, 0.2, 0.35));
    // The end stops match for a seamless loop, while the stop at 0.75 drops to 25% alpha and
    // leaves one dim stretch of the ring.
    QConicalGradient ring(c, 90);
    ring.setColorAt(0, Amber);
    ring.setColorAt(0.5, rgbF(1.0, 0.85, 0.5));
    ring.setColorAt(0.75, rgbF(1.0, 0.69, 0.28, 0.25));
    ring.setColorAt(1, Amber);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(ring), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(c, w * 0.72, w * 0.72 * 0.96);
    p.setPen(Qt::NoPen);
    p.setBrush(rgbF(1.0, 0.92, 0.72));
    p.drawEllipse(c, 9, 9);
    glowCircle(p, c, 30, rgbF(1.0, 0.8, 0.5, 0.6));

    // Engraved mark and a highlight across the glass.
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    p.setFont(font);
    p.setPen(f.engraving);
    // The box starts w + 12 ≈ 128 units below centre, clear of the window's 111-unit vertical
    // radius, and spans the full puck width so the text centres on it.
    p.drawText(QRectF(c.x() - R, c.y() + w + 12, 2 * R, 40), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("ZUVE"));
    QPainterPath glare;
    glare.addEllipse(c + QPointF(-w * 0.25, -w * 0.45), w * 0.55, w * 0.22);
    QLinearGradient glareFill(c + QPointF(0, -w * 0.7), c + QPointF(0, -w * 0.2));
    glareFill.setColorAt(0, rgbF(1, 1, 1, 0.35));
    glareFill.setColorAt(1, rgbF(1, 1, 1, 0));
    p.fillPath(glare, glareFill);
    return image;
}

// Qt picks the PNG format from the suffix; on failure the full path goes to stderr.
bool save(const QImage& image, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (image.save(path))
        return true;
    std::fprintf(stderr, "zd-assets: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

// Exit status: 0 when everything is written, 1 when a write fails, 2 for wrong arguments.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--icons") == 0)
        return writeAppIcons(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zd-assets <folder> | zd-assets --icons <folder> <icon name>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Aggregate order follows Finish: rim light, rim dark, face light, face dark, dome tint,
    // engraving, sheen.
    const Finish pearl{rgbF(0.93, 0.91, 0.88), rgbF(0.62, 0.60, 0.58), rgbF(1.0, 0.99, 0.97), rgbF(0.82, 0.80, 0.78),
                       rgbF(0.20, 0.18, 0.20), rgbF(0.45, 0.42, 0.40, 0.55), 0.10};
    const Finish onyx{rgbF(0.22, 0.22, 0.25), rgbF(0.03, 0.03, 0.04), rgbF(0.20, 0.20, 0.23), rgbF(0.02, 0.02, 0.03),
                      rgbF(0.08, 0.06, 0.05), rgbF(1.0, 0.69, 0.28, 0.45), 0.0};
    // The && chain stops at the first failed save, so later images are neither drawn nor written.
    const bool ok = save(brandMark(), folder, "rirorov_hq") && save(puck(pearl), folder, "puck_pearl")
                    && save(puck(onyx), folder, "puck_onyx");
    return ok ? 0 : 1;
}
