/*
 * Runs the steps the zuvectl commands share against a BluetoothManager built over BlueZ on the
 * system clock. Waits are polling loops: waitUntil checks a condition every CHECK_INTERVAL seconds
 * until it holds, a deadline passes, or a stop is requested. findPuck goes through
 * waitForBluetooth, then listen, then picks the puck by exact name or id prefix with
 * matchingPucks. connect selects, connects and waits until the link is connected and the caller's
 * condition holds. On a stop or a failure it calls disconnect, which waits up to RELEASE_PATIENCE
 * seconds for the peripheral to go, a wait that a stop does not cut short.
 */
#include "PuckSession.h"

#include "link/GattIds.h"
#include "link/LinkStatusText.h"
#include "link/LogEscaping.h"
#include "link/bluez/BluezCentral.h"

#include <QStringList>

namespace zd::ctl {

namespace {
constexpr double CHECK_INTERVAL = 0.05;  // how often a wait looks again
constexpr double BLUEZ_ANSWER = 10.0;    // BlueZ answers at once when it runs; this is for a busy bus
constexpr double CONNECT_PATIENCE = 20.0; // longer than the link's own wait for an upload's connect
constexpr double RELEASE_PATIENCE = 5.0;
} // namespace

PuckSession::PuckSession(const CtlRequest& request, CtlOutput& output, StopSource stop)
    : m_request(request), m_output(output), m_stop(std::move(stop))
{
    // The link is handed m_clock, which the header declares before m_link, so the clock is built
    // first.
    m_link = std::make_unique<BluetoothManager>(std::make_unique<BluezCentral>(), m_clock);
    // Standard output carries the command's own events; the link's log goes to standard error
    // when asked for, and nowhere otherwise.
    m_link->setLogStream(request.verbose ? stderr : nullptr);
}

// Members are destroyed in reverse order, so the link goes before the clock it was given.
PuckSession::~PuckSession() = default;

QCoro::Task<bool> PuckSession::waitUntil(std::function<bool()> done, double seconds)
{
    const QDateTime deadline = m_clock.now().addMSecs(qint64(seconds * 1000));
    while (!done()) {
        // On a stop or at the deadline the condition is checked once more, so one that came true
        // during the last pause still counts.
        if (m_stop.stopRequested() || m_clock.now() >= deadline)
            co_return done();
        // The pause is given the stop as well.
        auto pause = m_clock.sleep(CHECK_INTERVAL, m_stop);
        co_await pause;
    }
    co_return true;
}

Failure PuckSession::interrupted()
{
    return {ExitStatus::Interrupted, QStringLiteral("Stopped.")};
}

QString PuckSession::shownName(const QString& name)
{
    return escapeForLog(name);
}

QJsonObject PuckSession::puckJson(const ZuveDevice& puck)
{
    return {{QStringLiteral("name"), puck.name}, {QStringLiteral("id"), uuidText(puck.id)}, {QStringLiteral("rssi"), puck.rssi}};
}

// An exact name wins outright; only when no name matches is the text, trimmed and in any case,
// taken as the start of an id. Several pucks sharing the name all come back, which findPuck
// reports as ambiguous.
QList<ZuveDevice> matchingPucks(const QList<ZuveDevice>& pucks, const QString& wanted)
{
    QList<ZuveDevice> byName;
    for (const ZuveDevice& puck : pucks)
        if (puck.name == wanted)
            byName << puck;
    if (!byName.isEmpty())
        return byName;
    QList<ZuveDevice> byId;
    for (const ZuveDevice& puck : pucks)
        if (uuidText(puck.id).startsWith(wanted.trimmed(), Qt::CaseInsensitive))
            byId << puck;
    return byId;
}

QCoro::Task<std::optional<Failure>> PuckSession::waitForBluetooth()
{
    BluetoothManager& bt = *m_link;
    auto answered = waitUntil([&bt] { return bt.availability() != BluetoothAvailability::Checking; }, BLUEZ_ANSWER);
    co_await answered;
    if (m_stop.stopRequested())
        co_return interrupted();
    // BlueZ still undecided after BLUEZ_ANSWER seconds is treated as the stack being missing.
    const BluetoothAvailability availability = bt.availability() == BluetoothAvailability::Checking
                                                   ? BluetoothAvailability::StackMissing
                                                   : bt.availability();
    if (const std::optional<QString> problem = availabilityProblem(availability))
        co_return Failure{ExitStatus::NoBluetooth, *problem};
    co_return std::nullopt;
}

QCoro::Task<QList<ZuveDevice>> PuckSession::listen()
{
    // Always listens for the full request's seconds unless stopped; the list is whatever the link
    // has heard by then.
    auto heard = m_clock.sleep(m_request.seconds, m_stop);
    co_await heard;
    co_return m_link->devices();
}

QCoro::Task<std::variant<ZuveDevice, Failure>> PuckSession::findPuck()
{
    auto bluetooth = waitForBluetooth();
    if (const std::optional<Failure> failure = co_await bluetooth)
        co_return *failure;
    auto listening = listen();
    const QList<ZuveDevice> pucks = co_await listening;
    if (m_stop.stopRequested())
        co_return interrupted();

    // Without --puck every puck heard is a candidate, so a single puck in range is chosen without
    // naming it.
    const QList<ZuveDevice> candidates = m_request.puck ? matchingPucks(pucks, *m_request.puck) : pucks;
    if (candidates.size() == 1)
        co_return candidates.first();
    if (candidates.isEmpty())
        co_return Failure{ExitStatus::NoPuck, m_request.puck ? QStringLiteral("No puck named %1 in range.").arg(shownName(*m_request.puck))
                                                             : QStringLiteral("No puck in range.")};
    QStringList listed;
    // Each is listed as its name and the first 8 characters of its id, enough to pass to --puck.
    for (const ZuveDevice& puck : candidates)
        listed << QStringLiteral("%1 (%2)").arg(shownName(puck.name), uuidText(puck.id).left(8));
    co_return Failure{ExitStatus::AmbiguousPuck,
                      QStringLiteral("%1 pucks %2: %3. Choose one with --puck NAME or --puck ID.")
                          .arg(candidates.size())
                          .arg(m_request.puck ? QStringLiteral("match ") + shownName(*m_request.puck) : QStringLiteral("in range"),
                               listed.join(QStringLiteral(", ")))};
}

QCoro::Task<std::optional<Failure>> PuckSession::connect(ZuveDevice puck, std::function<bool()> ready)
{
    BluetoothManager& bt = *m_link;
    m_output.event(QStringLiteral("connecting"), puckJson(puck), QStringLiteral("Connecting to %1…").arg(shownName(puck.name)));
    bt.select(puck);
    bt.connectSelected();
    // Settled means connected with the command's characteristic ready, or back at Idle, which is
    // how a failed connect shows here.
    const auto settled = [&bt, ready] {
        return (bt.state().is(LinkState::Kind::Connected) && ready()) || bt.state().is(LinkState::Kind::Idle);
    };
    auto waiting = waitUntil(settled, CONNECT_PATIENCE);
    co_await waiting;
    // A stop still lets go of the puck before reporting Interrupted.
    if (m_stop.stopRequested()) {
        auto release = disconnect();
        co_await release;
        co_return interrupted();
    }
    // The wait may have ended on the deadline with the link still connecting, so success is
    // checked again here.
    if (bt.state().is(LinkState::Kind::Connected) && ready()) {
        m_output.event(QStringLiteral("connected"), puckJson(puck), QStringLiteral("Connected to %1.").arg(shownName(puck.name)));
        co_return std::nullopt;
    }
    // The link's own description of what went wrong when it has one, otherwise a general message.
    const QString problem = bt.linkProblem().value_or(QStringLiteral("Couldn't connect to %1.").arg(puck.name));
    auto release = disconnect();
    co_await release;
    co_return Failure{ExitStatus::LinkLost, problem};
}

QCoro::Task<> PuckSession::disconnect()
{
    BluetoothManager& bt = *m_link;
    // With no peripheral there is nothing to release, and no "disconnected" event is sent.
    if (!bt.peripheral())
        co_return;
    bt.disconnect();
    // Not cut short by a stop: letting go of the puck is what a stop asks for.
    const QDateTime deadline = m_clock.now().addMSecs(qint64(RELEASE_PATIENCE * 1000));
    // Ends when the peripheral is gone or after RELEASE_PATIENCE seconds; the event is sent either
    // way.
    while (bt.peripheral() && m_clock.now() < deadline) {
        auto pause = m_clock.sleep(CHECK_INTERVAL);
        co_await pause;
    }
    m_output.event(QStringLiteral("disconnected"), {}, QStringLiteral("Disconnected."));
}

} // namespace zd::ctl
