#pragma once

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

// What a widget really paints, read from its pixels (as grab() renders them), not from the colour the
// code meant: a colour set on the wrong palette role, or text wrapped into one line too many,
// shows only here.
namespace painted {

// The paint events an object it watches gets (installed as its event filter, or the
// application's): how many, and the region they cover together.
struct PaintWatch : QObject {
    int count = 0;
    QRegion region;
    void clear()
    {
        count = 0;
        region = {};
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The widget and its children as they paint themselves, over black (the window's dark theme
// whatever the test's palette); its own background is left out unless it paints one.
inline QImage pixelsOf(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// How far a pixel is from the background (the top-left pixel), alpha included.
inline int inkDistance(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
           + std::abs(qBlue(pixel) - qBlue(background)) + std::abs(qAlpha(pixel) - qAlpha(background));
}

// The strongest ink in `area` (the whole image when empty): the pixel that differs most from the
// background; for text that is the colour its glyphs are filled with.
inline QColor strongestInk(const QImage& image, QRect area = {})
{
    if (area.isEmpty())
        area = image.rect();
    const QRgb background = image.pixel(0, 0);
    QRgb best = background;
    int bestDistance = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int d = inkDistance(image.pixel(x, y), background);
            if (d > bestDistance) {
                bestDistance = d;
                best = image.pixel(x, y);
            }
        }
    return QColor::fromRgba(best);
}

// The largest difference of a colour channel between two pictures (alpha left out): how far apart
// two pictures meant to look the same are. Pictures of different sizes differ entirely.
inline int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

inline bool close(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many bands of rows carry ink: the painted lines of a text.
inline int inkBands(const QImage& image, int threshold = 60)
{
    const QRgb background = image.pixel(0, 0);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = inkDistance(image.pixel(x, y), background) > threshold;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace painted
