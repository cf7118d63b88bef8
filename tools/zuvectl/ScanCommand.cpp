// zuvectl scan: the pucks heard while listening, strongest first.
#include "Commands.h"
#include "PuckSession.h"

#include "link/GattIds.h"

namespace zd::ctl {

// Only waits for Bluetooth and listens; scan never connects, so there is nothing to let go of
// afterwards.
QCoro::Task<std::optional<Failure>> runScan(PuckSession& session)
{
    auto bluetooth = session.waitForBluetooth();
    if (std::optional<Failure> failure = co_await bluetooth)
        co_return failure;
    auto listening = session.listen();
    const QList<ZuveDevice> pucks = co_await listening;
    if (session.stop().stopRequested())
        co_return PuckSession::interrupted();
    CtlOutput& out = session.output();
    if (!pucks.isEmpty())
        out.note(QStringLiteral("RSSI  %1  NAME").arg(QStringLiteral("ID").leftJustified(36)));
    for (const ZuveDevice& puck : pucks)
        out.event(QStringLiteral("puck"), PuckSession::puckJson(puck),
                  QStringLiteral("%1  %2  %3")
                      .arg(QString::number(puck.rssi).rightJustified(4), uuidText(puck.id),
                           PuckSession::shownName(puck.name)));
    // The pucks are listed first; an empty list then ends with NoPuck.
    if (pucks.isEmpty())
        co_return Failure{ExitStatus::NoPuck, QStringLiteral("No puck in range.")};
    co_return std::nullopt;
}

} // namespace zd::ctl
