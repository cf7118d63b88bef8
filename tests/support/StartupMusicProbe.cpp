// zd-music-probe: plays the start-up music through the program's own players and sequence, on the
// wall clock, for a number of seconds, so that what a sound server really receives can be
// recorded and measured (how soon the fade-in is heard, whether the loop point is silent). Not a
// test: it takes real time and needs a sound server, e.g. PulseAudio with a null sink recorded
// by `parec` on its monitor.
//
//   zd-music-probe [SECONDS]   (50 by default: the start and two loop points)
#include "core/Clock.h"
#include "core/FirstFrame.h"
#include "core/LateLibrary.h"
#include "link/BluetoothManager.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"
#include "startup/RevealSequence.h"
#include "startup/StartupAudio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 50;
    zd::SystemClock clock;
    zd::sim::SimWorld world(clock);
    zd::BluetoothManager bt(world.makeCentral(), clock);
    const std::unique_ptr<zd::StartupAudio> audio = zd::makeMediaStartupAudio();
    zd::RevealSequence sequence(bt, clock, *audio, [] {});
    const auto started = QDateTime::currentMSecsSinceEpoch();
    std::printf("started %.3f\n", double(started) / 1000);
    sequence.start();
    // No window here: nothing waits for a first frame.
    zd::firstFrameIsOut();
    audio->allowLoading();
    // The volume the sequence has reached, each time it changes, against the time since start.
    double last = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double volume = sequence.musicVolume().value_or(-1);
        if (volume != last) {
            std::printf("%.3f s: volume %.4f\n", double(QDateTime::currentMSecsSinceEpoch() - started) / 1000, volume);
            std::fflush(stdout);
            last = volume;
        }
    });
    watch.start(5);
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}
