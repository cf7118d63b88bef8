#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Design = 512; // the icon is drawn on a 512-unit square, scaled to each size

QColor amber(double alpha = 1)
{
    return QColor::fromRgbF(1.0f, 0.69f, 0.28f, float(alpha));
}

// The angular Z, its strokes `weight` units thick, centred on the origin.
QPainterPath letterZ(double weight)
{
    const double w = 84, h = 90;
    QPainterPath z;
    z.moveTo(-w, -h);
    z.lineTo(w, -h);
    z.lineTo(w, -h + weight);
    z.lineTo(-w + weight * 1.8, h - weight);
    z.lineTo(w, h - weight);
    z.lineTo(w, h);
    z.lineTo(-w, h);
    z.lineTo(-w, h - weight);
    z.lineTo(w - weight * 1.8, -h + weight);
    z.lineTo(-w, -h + weight);
    z.closeSubpath();
    return z;
}

// What each size draws: strokes thinner than about a pixel blur into the
// disc, so small sizes leave out the details and thicken what stays.
struct Detail {
    bool ticks;
    bool innerRing;
    double ringWidth;
    double zWeight;
    double zScale;
};

Detail detailFor(int size)
{
    if (size >= 64)
        return {true, true, 10, 30, 1.0};
    if (size >= 32)
        return {false, true, 20, 44, 1.2};
    return {false, false, 34, 58, 1.45};
}

// Paints the icon on the design square at (0, 0)–(512, 512) of `p`.
void paintAppIcon(QPainter& p, const Detail& detail)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(Design / 2, Design / 2);

    // The disc fills the square but for a margin the desktop's own shading may use.
    const double radius = 236;
    QRadialGradient disc(QPointF(-50, -70), 300);
    disc.setColorAt(0, QColor::fromRgbF(0.16f, 0.12f, 0.08f));
    disc.setColorAt(1, QColor::fromRgbF(0.03f, 0.025f, 0.03f));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QPointF(), radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(amber(), detail.ringWidth));
    p.drawEllipse(QPointF(), radius - detail.ringWidth / 2, radius - detail.ringWidth / 2);
    if (detail.innerRing) {
        p.setPen(QPen(amber(0.4), detail.ringWidth / 3));
        p.drawEllipse(QPointF(), radius - 26, radius - 26);
    }
    if (detail.ticks) {
        for (int i = 0; i < 60; ++i) {
            const double a = 2 * Pi * i / 60;
            const bool major = i % 5 == 0;
            const double r0 = 196, r1 = major ? 172 : 184;
            p.setPen(QPen(amber(major ? 0.9 : 0.45), major ? 6 : 3, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(r0 * std::cos(a), r0 * std::sin(a)), QPointF(r1 * std::cos(a), r1 * std::sin(a)));
        }
    }

    QRadialGradient glow(QPointF(), 170);
    glow.setColorAt(0, QColor::fromRgbF(1.0f, 0.6f, 0.2f, 0.28f));
    glow.setColorAt(1, QColor::fromRgbF(1.0f, 0.6f, 0.2f, 0.0f));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(), 170, 170);

    p.scale(detail.zScale, detail.zScale);
    QLinearGradient fill(QPointF(0, -90), QPointF(0, 90));
    fill.setColorAt(0, QColor::fromRgbF(1.0f, 0.85f, 0.55f));
    fill.setColorAt(0.5, amber());
    fill.setColorAt(1, QColor::fromRgbF(0.85f, 0.45f, 0.12f));
    p.setBrush(fill);
    p.setPen(detail.ticks ? QPen(QColor::fromRgbF(0.2f, 0.1f, 0.02f), 3) : QPen(Qt::NoPen));
    p.drawPath(letterZ(detail.zWeight));
}

// The full drawing, for the theme's scalable folder: desktops scale it to any size they need.
bool writeScalableAppIcon(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(int(Design), int(Design)));
    svg.setViewBox(QRectF(0, 0, Design, Design));
    svg.setTitle(QStringLiteral("ZireDozever"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    paintAppIcon(p, detailFor(int(Design)));
    return p.end();
}

} // namespace

QList<int> appIconSizes()
{
    return {16, 22, 24, 32, 48, 64, 128, 256, 512};
}

QImage appIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / Design, size / Design);
    paintAppIcon(p, detailFor(size));
    return image;
}

bool writeAppIcons(const QDir& folder, const QString& name)
{
    for (const int size : appIconSizes()) {
        const QString sub = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = folder.filePath(sub + u'/' + name + QStringLiteral(".png"));
        if (!folder.mkpath(sub) || !appIcon(size).save(path)) {
            std::fprintf(stderr, "zd-assets: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    const QString scalable = QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg");
    if (!folder.mkpath(QStringLiteral("scalable/apps")) || !writeScalableAppIcon(folder.filePath(scalable))) {
        std::fprintf(stderr, "zd-assets: cannot write %s\n", qPrintable(folder.filePath(scalable)));
        return false;
    }
    return true;
}
