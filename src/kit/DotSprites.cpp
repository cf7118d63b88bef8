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
    const quint32 key = quint32(diameter64) << 10 | quint32(phaseX) << 5 | quint32(phaseY);
    if (const auto it = m_masks.find(key); it != m_masks.end())
        return it->second;
    const double diameter = double(diameter64) / SizeSteps;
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
    Mask made{reach, size, std::vector<uchar>(size_t(size) * size)};
    for (int y = 0; y < size; ++y)
        std::copy_n(canvas.constScanLine(y), size, made.coverage.begin() + qsizetype(y) * size);
    return m_masks.emplace(key, std::move(made)).first->second;
}

void DotSprites::draw(QImage& image, QPointF centre, double diameter, QRgb colour)
{
    int x0 = int(std::floor(centre.x()));
    int y0 = int(std::floor(centre.y()));
    int phaseX = int(std::lround((centre.x() - x0) * Phases));
    int phaseY = int(std::lround((centre.y() - y0) * Phases));
    if (phaseX == Phases) {
        phaseX = 0;
        ++x0;
    }
    if (phaseY == Phases) {
        phaseY = 0;
        ++y0;
    }
    const Mask& m = mask(phaseX, phaseY, int(std::lround(diameter * SizeSteps)));
    const int left = x0 - m.reach;
    const int top = y0 - m.reach;
    for (int my = 0; my < m.size; ++my) {
        const int y = top + my;
        if (y < 0 || y >= image.height())
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* coverage = m.coverage.data() + qsizetype(my) * m.size;
        for (int mx = 0; mx < m.size; ++mx) {
            const int x = left + mx;
            if (coverage[mx] && x >= 0 && x < image.width())
                blendCoverage(line + x, 1, colour, coverage[mx]);
        }
    }
}

} // namespace zd
