// The whole window on the Live section at 1280 × 800: the median cost of one display frame as the
// frame clock brings it about (the tiles that are due repaint what changed, and Qt paints those
// regions), settled, while the tiles assemble and while the reveal plays, and on the Console and
// Transfer sections for comparison; next to it, what a frame repaints (its area and the widgets
// painted), and the cost of drawing the whole window.
#include "BenchSupport.h"

#include "WindowBench.h"

#include "live/LiveView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPaintEvent>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
// Counts what is painted: the area of every paint event's region and the classes painted. It
// watches every event of the frames it measures, so it keys the classes by their meta-object and
// names them only when it prints: a name made and looked up for each paint would be its own cost
// in the figures.
class PaintCounter : public QObject {
public:
    struct Painted {
        int times = 0;
        qint64 area = 0;
    };
    qint64 area = 0;
    QHash<const QMetaObject*, Painted> painted;

    void reset()
    {
        area = 0;
        painted.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            qint64 pixels = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
            area += pixels;
            Painted& byClass = painted[watched->metaObject()];
            byClass.times += 1;
            byClass.area += pixels;
        }
        return false;
    }
};

// The measured frames, apart from the rest of the run, so that an instruction count can be limited
// to them: valgrind --tool=callgrind --toggle-collect='*measuredFrames*' bench_live --only settled
__attribute__((noinline)) std::vector<double> measuredFrames(const std::function<double()>& frame, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(frame());
    return times;
}
} // namespace

int main(int argc, char** argv)
{
    WindowBench bench(argc, argv);
    QApplication& app = bench.app;
    zd::VirtualClock& clock = bench.clock;
    zd::FrameClock& frames = bench.frames;
    zd::BluetoothManager& bt = bench.bt;
    zd::ContentView& window = bench.window;
    const zd::sim::SimDevice& pearl = bench.pearl;

    PaintCounter counter;
    app.installEventFilter(&counter);
    constexpr double Frame = 1.0 / zd::FrameClock::DisplayRate;
    // Processor time of the whole process, every thread: what Qt's own helper threads do for a
    // frame counts as much as the GUI thread's work.
    const auto processCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    double cpuSpent = 0;
    // A tick stands for as many display frames as the frame clock steps over (two while everything
    // on screen runs at 30 a second): the clock moves on by that much, and the figures per display
    // frame divide by it.
    int displayFrames = 0;
    auto frame = [&] {
        const int step = frames.step();
        displayFrames += step;
        clock.advance(Frame * step);
        QElapsedTimer timer;
        const double cpuBefore = processCpuMs();
        timer.start();
        frames.tick();
        QApplication::processEvents();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        cpuSpent += processCpuMs() - cpuBefore;
        return elapsed;
    };
    const auto runFor = [&](double seconds) {
        const QDateTime until = clock.now().addMSecs(qint64(seconds * 1000));
        while (clock.now() < until)
            frame();
    };
    // --only NAME measures that phase alone and leaves out the whole window's render.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    auto measure = [&](const char* name, int count) {
        if (!only.isEmpty() && only != QLatin1String(name)) {
            for (int i = 0; i < count; ++i)
                frame();
            return;
        }
        counter.reset();
        cpuSpent = 0;
        displayFrames = 0;
        const std::vector<double> times = measuredFrames(frame, count);
        const double perDisplayFrame = 1.0 / displayFrames;
        // The median of the frames drawn; the means are per display frame (a 60th of a second),
        // where a tick for two display frames counts as two.
        std::printf("BENCH live_frame_%s_1280x800 %.3f ms\n", name, bench::median(times));
        double total = 0;
        for (const double t : times)
            total += t;
        std::printf("BENCH live_frame_mean_%s_1280x800 %.3f ms\n", name, total * perDisplayFrame);
        std::printf("BENCH live_cpu_mean_%s_1280x800 %.3f ms\n", name, cpuSpent * perDisplayFrame);
        std::printf("BENCH live_repaint_%s_1280x800 %.1f kpx/frame\n", name, double(counter.area) * perDisplayFrame / 1000.0);
        std::printf("# %s: painted per frame (times, kpx):", name);
        QMap<QString, PaintCounter::Painted> byName; // in the order of the names
        for (auto it = counter.painted.cbegin(); it != counter.painted.cend(); ++it)
            byName.insert(QString::fromLatin1(it.key()->className()), it.value());
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            std::printf(" %s×%.1f=%.0f", qPrintable(it.key()), double(it->times) * perDisplayFrame,
                        double(it->area) * perDisplayFrame / 1000.0);
        std::printf("\n");
        std::fflush(stdout);
    };

    // Mid-assemble: from 3 s after the tiles began (some flying in under their covers) for 3 s.
    auto* live = window.findChild<zd::LiveView*>();
    live->setAssembleToken(live->assembleToken() + 1);
    runFor(3);
    measure("assembling", 180);
    // Settled: every tile home and solid.
    runFor(14);
    measure("settled", 300);

    // The same window on a section with nothing of the dashboard: what the rest of it costs.
    window.shell().setSection(zd::ZuveSection::Updates);
    runFor(1);
    measure("without_dashboard", 300);
    // The sections whose large fields the background shows through (the Console's transcript and
    // command line, the Transfer screen's drop box), each over a whole turn of the beam (58.8 s):
    // what they repaint depends on where the beam passes.
    for (const auto& [section, name] : {std::pair(zd::ZuveSection::Console, "console"), std::pair(zd::ZuveSection::Transfer, "transfer")}) {
        window.shell().setSection(section);
        runFor(1);
        measure(name, 1800);
    }
    window.shell().setSection(zd::ZuveSection::Live);
    live = window.findChild<zd::LiveView*>();
    runFor(16);

    // The reveal, from the moment the puck connects.
    for (const zd::ZuveDevice& device : bt.devices())
        if (device.id == pearl.id)
            bt.select(device);
    bt.connectSelected();
    for (int i = 0; i < 2000 && !live->revealing(); ++i)
        frame();
    measure("reveal", 200);

    if (!only.isEmpty())
        return 0;
    runFor(8);
    QImage whole(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < 100; ++i) {
        clock.advance(Frame);
        QElapsedTimer timer;
        timer.start();
        window.render(&whole);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("BENCH live_whole_window_render_1280x800 %.3f ms\n", bench::median(times));
    return 0;
}
