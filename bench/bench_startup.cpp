// The start-up screen, the lock screen and the vault: what one frame costs each at 1280 × 800 at
// its busiest moment, drawn whole (as after a resize or an expose) and as the frame clock
// repaints it (only what moves), the median of consecutive frames on the virtual clock.
//   BENCH startup_<moment>_frame_ms <ms> ms, BENCH <screen>_frame_ms <ms> ms
#include "BenchSupport.h"

#include "core/VirtualClock.h"
#include "kit/Appearance.h"
#include "kit/FrameClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimCentral.h"
#include "sim/SimPuck.h"
#include "sim/SimWorld.h"
#include "startup/DisconnectVault.h"
#include "startup/LockScreen.h"
#include "startup/StartupAudio.h"
#include "startup/StartupReveal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

namespace {

constexpr QSize Size(1280, 800);
constexpr int Frames = 120;

// Median milliseconds to draw `widget` whole into a window-sized image, frame after frame.
double wholeFrameMs(QWidget& widget, zd::VirtualClock& clock)
{
    QImage frame(Size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < Frames; ++i) {
        clock.advance(1.0 / 60);
        QElapsedTimer timer;
        timer.start();
        widget.render(&frame);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zd::applyZuveAppearance();
    zd::VirtualClock clock;
    zd::FrameClock frames(clock);
    zd::sim::SimWorld world(clock);
    for (const char* name : {"Zuve Puck Pearl", "Zuve Puck Onyx", "Desk Puck 7"})
        world.addPuck(QString::fromLatin1(name), -55).puck->faults.ignoreConnection = true;
    zd::BluetoothManager bt(world.makeCentral(), clock);

    {
        zd::StartupReveal reveal(bt, [] {}, std::make_unique<zd::SilentStartupAudio>());
        reveal.resize(Size);
        reveal.show();
        zd::RevealSequence& s = reveal.sequence();
        // Fading in while the mark is wiped in: every layer at a partial opacity.
        clock.advance(0.9);
        bench::report("startup_fading_in_frame_ms", wholeFrameMs(reveal, clock), "ms");
        // Three cards fading in, their lines marching, the header typing.
        clock.advance(zd::RevealSequence::ChoosingAfter - s.t());
        bench::report("startup_choosing_frame_ms", wholeFrameMs(reveal, clock), "ms");
        // Connecting, with its progress; then the voice stage's bars and phrase.
        s.choose(1);
        bench::report("startup_connecting_frame_ms", wholeFrameMs(reveal, clock), "ms");
        clock.advance(zd::RevealSequence::ConnectFallback);
        bench::report("startup_voice_frame_ms", wholeFrameMs(reveal, clock), "ms");
    }
    {
        zd::LockScreen lock([] {});
        lock.resize(Size);
        lock.show();
        clock.advance(5);
        bench::report("lock_frame_ms", wholeFrameMs(lock, clock), "ms");
    }
    {
        zd::DisconnectVault vault([] {});
        vault.resize(Size);
        vault.show();
        clock.advance(0.3); // the iris closing, all of it moving
        bench::report("vault_frame_ms", wholeFrameMs(vault, clock), "ms");
    }
    return 0;
}
