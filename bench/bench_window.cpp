// The whole window on the Live section, background included: median time to draw one frame at
// 1280 × 800, as the frame clock would repaint it.
#include "WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    WindowBench bench(argc, argv);
    zd::VirtualClock& clock = bench.clock;
    zd::ContentView& window = bench.window;

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        clock.advance(1.0 / 30);
        QElapsedTimer timer;
        timer.start();
        window.render(&frame);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    std::printf("BENCH window_live_frame_1280x800 %.3f ms\n", times[times.size() / 2]);
    return 0;
}
