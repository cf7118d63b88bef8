#pragma once

#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// A link over a simulated neighbourhood on a virtual clock. Declaration order matters: the
// manager (and the central it owns) goes before the world and the clock.
struct LinkFixture {
    zd::VirtualClock clock;
    zd::sim::SimWorld world{clock};
    std::unique_ptr<zd::BluetoothManager> bt;
    zd::sim::SimCentral* central = nullptr;

    // Creates the manager; the adapter reports its state a moment later.
    void start()
    {
        auto made = world.makeCentral();
        central = made.get();
        bt = std::make_unique<zd::BluetoothManager>(std::move(made), clock);
    }

    // Starts, lets the scan see every device, selects `puck` and connects to it.
    void connectTo(const zd::sim::SimDevice& puck)
    {
        if (!bt)
            start();
        clock.advance(1.0);
        for (const zd::ZuveDevice& device : bt->devices())
            if (device.id == puck.id)
                bt->select(device);
        bt->connectSelected();
        advanceUntil([this] { return bt->state().is(zd::LinkState::Kind::Connected); });
    }

    // Moves time on in small steps until `done` holds, or at most `limit` seconds.
    template <typename Condition>
    bool advanceUntil(Condition done, double limit = 15.0, double step = 0.005)
    {
        for (double waited = 0; waited < limit; waited += step) {
            if (done())
                return true;
            clock.advance(step);
        }
        return done();
    }

    ~LinkFixture() { bt.reset(); }
};

// Runs a coroutine to completion in the background and keeps its result for the test to read.
template <typename T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::optional<T>& result)
{
    result = co_await task;
}
