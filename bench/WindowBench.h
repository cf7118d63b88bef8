#pragma once

#include "core/VirtualClock.h"
#include "kit/Appearance.h"
#include "kit/FrameClock.h"
#include "link/BluetoothManager.h"
#include "shell/ContentView.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <QApplication>

// The window as the benchmarks draw it: offscreen, in the application's look, 1280 × 800, past
// the start-up screen and on the Live section, over one simulated puck on virtual time.
struct WindowBench {
    static int& offscreen(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app;
    bool lookApplied = (zd::applyZuveAppearance(), true);
    zd::VirtualClock clock;
    zd::FrameClock frames{clock};
    zd::sim::SimWorld world{clock};
    const zd::sim::SimDevice& pearl = world.addPuck(QStringLiteral("Zuve Puck Pearl"), -52);
    zd::BluetoothManager bt{world.makeCentral(), clock};
    zd::ContentView window{bt, clock};

    WindowBench(int& argc, char** argv) : app(offscreen(argc), argv)
    {
        // Every frame is the benchmark's, on the virtual clock: the display timer runs on the
        // wall clock and would slip frames of its own in while one is measured.
        frames.setManual(true);
        window.resize(1280, 800);
        window.show();
        window.shell().startupDone();
        clock.advance(2.0);
        QApplication::processEvents();
    }
};
