#pragma once

#include "CtlArguments.h"
#include "CtlOutput.h"
#include "ExitStatus.h"

#include "core/Clock.h"
#include "core/StopSource.h"
#include "link/BluetoothManager.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zd::ctl {

// One command's time with the pucks: the window's link (BluetoothManager over BlueZ) on the wall
// clock, and the steps every command shares: Bluetooth being usable, listening for pucks,
// choosing the one asked for, connecting, and letting go. A stop (Ctrl-C) ends every wait early.
class PuckSession {
public:
    PuckSession(const CtlRequest& request, CtlOutput& output, StopSource stop);
    ~PuckSession();

    BluetoothManager& link() { return *m_link; }
    Clock& clock() { return m_clock; }
    CtlOutput& output() { return m_output; }
    const CtlRequest& request() const { return m_request; }
    const StopSource& stop() const { return m_stop; }

    // Until `done` holds (true), or `seconds` pass or a stop comes first (false). Checked on the
    // clock a few times a second, and once more at the end.
    QCoro::Task<bool> waitUntil(std::function<bool()> done, double seconds);

    // Until BlueZ has said whether Bluetooth can be used; the reason, in the window's words, when not.
    QCoro::Task<std::optional<Failure>> waitForBluetooth();
    // Listens for the request's seconds; the pucks heard, strongest first.
    QCoro::Task<QList<ZuveDevice>> listen();
    // Bluetooth, listening, and the puck --puck names, or the only one in range.
    QCoro::Task<std::variant<ZuveDevice, Failure>> findPuck();
    // Connects to `puck` and waits until `ready` holds (the characteristic a command needs).
    QCoro::Task<std::optional<Failure>> connect(ZuveDevice puck, std::function<bool()> ready);
    // Lets go of the puck and waits until the link says it is gone.
    QCoro::Task<> disconnect();

    // The failure a stop means.
    static Failure interrupted();
    // A puck's name as a terminal may show it.
    static QString shownName(const QString& name);
    static QJsonObject puckJson(const ZuveDevice& puck);

private:
    const CtlRequest& m_request;
    CtlOutput& m_output;
    StopSource m_stop;
    SystemClock m_clock;
    std::unique_ptr<BluetoothManager> m_link;
};

// Which of `pucks` `wanted` names: the pucks with that exact name, or else those whose id
// (as the link writes it, upper case, any case accepted) starts with it.
QList<ZuveDevice> matchingPucks(const QList<ZuveDevice>& pucks, const QString& wanted);

} // namespace zd::ctl
