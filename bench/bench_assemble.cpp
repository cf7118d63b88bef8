// The assemble effect's pixel cover and the link reveal: median cost of one frame, on one
// thread. The cover is measured over one 300 × 160 tile (the size the dashboard's tiles have) and
// over a whole 1280 × 800 window, at pixel ratios 1 and 2, mid-dissolve; the reveal over a
// 1280 × 800 window, opaque and while it fades (drawn into a canvas, then laid over the window).
#include "BenchSupport.h"

#include "kit/PixelMask.h"
#include "kit/ZuveFonts.h"
#include "live/RevealDrawing.h"
#include "live/RevealOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

constexpr int Frames = 240; // four seconds at 60 frames a second

template <typename Frame>
double medianMs(Frame&& frame)
{
    std::vector<double> times;
    times.reserve(Frames);
    for (int i = 0; i < Frames; ++i) {
        const double t = i / 60.0;
        QElapsedTimer timer;
        timer.start();
        frame(t);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

// The cover as a frame draws it: worked out into its canvas, then laid onto the window.
double coverMs(QSize size, double ratio)
{
    zd::PixelCover cover(size);
    QImage canvas;
    QImage window(size * ratio, QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(ratio);
    window.fill(Qt::darkGray);
    return medianMs([&](double t) {
        cover.paint(canvas, 0.1 + 0.6 * t / 4.0, ratio); // across the busy middle of the dissolve
        QPainter painter(&window);
        painter.drawImage(QPointF(0, 0), canvas);
    });
}

double revealMs(QSize size, bool fading)
{
    QImage window(size, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::darkGray);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    return medianMs([&](double t) {
        const double e = 0.5 + t; // the ring drawing itself in, the rain brightening
        QPainter painter(&window);
        if (!fading) {
            painter.fillRect(window.rect(), zd::RevealOverlay::backdrop());
            zd::drawReveal(painter, size, e);
            return;
        }
        {
            QPainter layer(&canvas);
            layer.fillRect(canvas.rect(), zd::RevealOverlay::backdrop());
            zd::drawReveal(layer, size, e);
        }
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, canvas);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zd::ZuveFonts::registerFonts();
    bench::report("pixel_mask_frame_300x160", coverMs(QSize(300, 160), 1), "ms");
    bench::report("pixel_mask_frame_300x160_2x", coverMs(QSize(300, 160), 2), "ms");
    bench::report("pixel_mask_frame_1280x800", coverMs(QSize(1280, 800), 1), "ms");
    bench::report("pixel_mask_frame_1280x800_2x", coverMs(QSize(1280, 800), 2), "ms");
    bench::report("reveal_frame_1280x800", revealMs(QSize(1280, 800), false), "ms");
    bench::report("reveal_frame_fading_1280x800", revealMs(QSize(1280, 800), true), "ms");
    return 0;
}
