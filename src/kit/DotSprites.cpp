/*
 * Caches one coverage mask per dot diameter (in 64ths of a pixel) and sub-pixel offset (in 16ths),
 * each drawn once by QPainter into an alpha image. draw() rounds the centre and diameter to those
 * steps, fetches the mask through mask(), and blends only the mask's inked pixels that fall inside
 * the image and the clip.
 */
#include "DotSprites.h"

#include "ConvexFill.h"

#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr int Phases = 16;
constexpr int SizeSteps = 64;
} // namespace

const DotSprites::Mask& DotSprites::mask(int phaseX, int phaseY, int diameter64)
{
    // The diameter is the outer index, so the vector is resized up to the largest diameter seen;
    // for example, diameter64 2 with phases 3 and 5 gives (2·16+3)·16+5 = 565.
    const size_t key = (size_t(diameter64) * Phases + size_t(phaseX)) * Phases + size_t(phaseY);
    if (key >= m_masks.size())
        m_masks.resize(key + 1);
    if (m_masks[key])
        return *m_masks[key];
    const double diameter = double(diameter64) / SizeSteps;
    // For diameter 5, reach is ceil(2.5)+1 = 4 and size is 10; the centre lies in [4, 4.94), so
    // the circle spans at most [1.5, 7.44] and its antialiased edge fits inside the canvas.
    const int reach = int(std::ceil(diameter / 2)) + 1;
    const int size = 2 * reach + 2;
    QImage canvas(size, size, QImage::Format_Alpha8);
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const QPointF centre(reach + double(phaseX) / Phases, reach + double(phaseY) / Phases);
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    Mask made{reach, size, std::vector<uchar>(size_t(size) * size), {}};
    for (int y = 0; y < size; ++y) {
        const uchar* row = canvas.constScanLine(y);
        std::copy_n(row, size, made.coverage.begin() + qsizetype(y) * size);
        for (int x = 0; x < size; ++x)
            if (row[x])
                made.ink |= QRect(x, y, 1, 1);
    }
    m_masks[key] = std::make_unique<Mask>(std::move(made));
    return *m_masks[key];
}

void DotSprites::draw(QImage& image, QPointF centre, double diameter, QRgb colour, const QRect& within)
{
    int x0 = int(std::floor(centre.x()));
    int y0 = int(std::floor(centre.y()));
    int phaseX = roundedHalfUp((centre.x() - x0) * Phases);
    int phaseY = roundedHalfUp((centre.y() - y0) * Phases);
    // A fraction such as 0.98 rounds to 16/16 and becomes phase 0 of the next pixel, which keeps
    // the phase within 0…15.
    if (phaseX == Phases) {
        phaseX = 0;
        ++x0;
    }
    if (phaseY == Phases) {
        phaseY = 0;
        ++y0;
    }
    const Mask& m = mask(phaseX, phaseY, roundedHalfUp(diameter * SizeSteps));
    const int left = x0 - m.reach;
    const int top = y0 - m.reach;
    const QRect inside = overlap(overlap(QRect(0, 0, image.width(), image.height()), within), m.ink.translated(left, top));
    if (inside.isEmpty())
        return;
    uchar* const bits = image.bits(); // one detach for the dot, not one a row
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        const uchar* coverage = m.coverage.data() + qsizetype(y - top) * m.size;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (const uchar c = coverage[x - left])
                blendPixel(line[x], colour, c);
    }
}

} // namespace zd
