// The animated background: median time to draw one full frame with the cached renderer and with
// the cell-by-cell reference, at two window sizes, on one thread; the processor time a frame
// costs the renderer over a whole turn of the beam, and the share of the canvas a frame changes.
// Given a folder, it also writes both pictures of one frame there, to compare by eye; given
// --sweep-only, it runs the turns of the beam alone (for a profiler).
#include "kit/BackgroundRenderer.h"
#include "kit/BackgroundScene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace zd::background;

namespace {

template <typename Draw>
double medianMs(QImage& frame, int frames, Draw&& draw)
{
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const double t = 3.0 + i / 30.0; // consecutive frames, the beam and comet moving
        QElapsedTimer timer;
        timer.start();
        {
            QPainter painter(&frame);
            draw(painter, t);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// One turn of the beam at 30 frames a second, as the window's frame clock brings the renderer
// forward: processor time per frame, and the mean share of the canvas each frame repaints and
// the number of rectangles it comes in (each one a paint and a copy to the display of its own).
struct Sweep {
    double msPerFrame;
    double changedShare;
    double rectsPerFrame;
};

Sweep sweepOnce(QSize size)
{
    BackgroundRenderer renderer;
    constexpr int Frames = 1764; // 58.8 s
    renderer.advance(size, 1, 0);
    double changed = 0;
    double rects = 0;
    const double start = cpuMs();
    for (int i = 1; i <= Frames; ++i) {
        const QRegion region = renderer.advance(size, 1, i / 30.0);
        rects += region.rectCount();
        for (const QRect& r : region)
            changed += double(r.width()) * r.height();
    }
    return {(cpuMs() - start) / Frames, changed / Frames / (double(size.width()) * size.height()), rects / Frames};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool sweepOnly = argc > 1 && qstrcmp(argv[1], "--sweep-only") == 0;
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (sweepOnly) {
            const Sweep sweep = sweepOnce(size);
            std::printf("BENCH background_frame_cpu_%s %.3f ms\n", qPrintable(tag), sweep.msPerFrame);
            continue;
        }
        QImage frame(size, QImage::Format_ARGB32_Premultiplied);
        BackgroundRenderer renderer;
        renderer.draw(*std::make_unique<QPainter>(&frame), size, 0, 0.5); // the one-off cache build
        const double fast = medianMs(frame, 300, [&](QPainter& p, double t) { renderer.draw(p, size, t, 0.5); });
        const double naive = medianMs(frame, 40, [&](QPainter& p, double t) { drawScene(p, size, t, 0.5); });
        QImage copy(size, QImage::Format_ARGB32_Premultiplied);
        const double blit = medianMs(copy, 300, [&](QPainter& p, double) { p.drawImage(0, 0, frame); });
        std::printf("BENCH background_frame_%s %.3f ms\n", qPrintable(tag), fast);
        std::printf("BENCH background_naive_frame_%s %.3f ms\n", qPrintable(tag), naive);
        std::printf("BENCH background_speedup_%s %.1f x\n", qPrintable(tag), naive / fast);
        std::printf("BENCH full_frame_image_copy_%s %.3f ms\n", qPrintable(tag), blit);
        const Sweep sweep = sweepOnce(size);
        std::printf("BENCH background_frame_cpu_%s %.3f ms\n", qPrintable(tag), sweep.msPerFrame);
        std::printf("BENCH background_changed_share_%s %.1f %%\n", qPrintable(tag), 100 * sweep.changedShare);
        std::printf("BENCH background_changed_rects_%s %.0f per frame\n", qPrintable(tag), sweep.rectsPerFrame);
        if (argc > 1) {
            const QString dir = QString::fromLocal8Bit(argv[1]);
            QImage a(size, QImage::Format_ARGB32_Premultiplied);
            QImage b(size, QImage::Format_ARGB32_Premultiplied);
            {
                QPainter p(&a);
                BackgroundRenderer().draw(p, size, 19.3, 0.5);
            }
            {
                QPainter p(&b);
                drawScene(p, size, 19.3, 0.5);
            }
            a.save(dir + QStringLiteral("/background-fast-") + tag + QStringLiteral(".png"));
            b.save(dir + QStringLiteral("/background-naive-") + tag + QStringLiteral(".png"));
        }
    }
    return 0;
}
