#pragma once

#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <QSemaphore>
#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>

// Waits for the hasher's thread until `owner` (the manager or its upload queue) hashes nothing.
template <typename Owner>
bool waitUntilHashed(Owner& owner)
{
    // Long enough for any test file even under the sanitizers; only a broken hasher reaches it.
    constexpr int HASHER_WAIT_MS = 60000;
    QSignalSpy changed(&owner, &Owner::hashingFilesChanged);
    while (!owner.hashingFiles().isEmpty())
        if (!changed.wait(HASHER_WAIT_MS))
            return false;
    return true;
}

// Holds the hasher's worker after the first block it reads, until let go: what a test does
// meanwhile happens while that file is being hashed. Lets go on destruction, so a failed test ends.
class HashHold {
public:
    explicit HashHold(zd::FileHasher& hasher)
    {
        hasher.setBlockObserver([this](const QString& id, qint64 hashedBytes) {
            if (m_armed.exchange(false)) {
                m_heldId = id;
                m_held.release();
                m_resume.acquire();
            }
            if (id == m_heldId)
                m_mostHashedOfHeld = std::max(m_mostHashedOfHeld.load(), hashedBytes);
        });
    }
    ~HashHold() { release(); }
    // How far the worker got into the file it was held in.
    qint64 mostHashedOfHeld() const { return m_mostHashedOfHeld; }
    bool waitUntilHeld() { return m_held.tryAcquire(1, 60000); }
    void release()
    {
        m_armed = false;
        m_resume.release();
    }

private:
    std::atomic<bool> m_armed{true};
    QString m_heldId; // written by the worker before it signals the hold, read only by the worker
    std::atomic<qint64> m_mostHashedOfHeld{0};
    QSemaphore m_held;
    QSemaphore m_resume;
};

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

    // Waits for the hasher's thread, not for time, until every dropped file has joined the queue
    // with its digest. Only the hasher's results are handled meanwhile: the clock stands still.
    bool waitForDigests() { return waitUntilHashed(*bt); }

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
