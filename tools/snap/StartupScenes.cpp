/*
 * Draws the start-up reveal, the lock screen or the disconnect vault offscreen at a chosen moment,
 * and writes the picture through the session. snapStartupScene reads --scene and --t, which
 * addStartupSceneOptions and the session's parse must have registered. Lock and vault go straight
 * to snapCover, which shows the widget and lets E seconds of virtual time pass. For the start-up
 * scene it first checks the phase, the Bluetooth state and the puck count, and answers bad input
 * with exit status 2. snapReveal then builds its own simulated world on the session's clock and
 * steps time until the requested phase and offset.
 */
#include "StartupScenes.h"

#include "SnapSession.h"

#include "sim/SimCentral.h"
#include "sim/SimPuck.h"
#include "startup/DisconnectVault.h"
#include "startup/LockScreen.h"
#include "startup/StartupAudio.h"
#include "startup/StartupReveal.h"

#include <cstdio>
#include <functional>

namespace {

using zd::reveal::Phase;

// Names for the first three pucks; past the list, value(i, …) gives "Puck N", so i = 3 becomes
// "Puck 4".
const QStringList PuckNames = {QStringLiteral("Zuve Puck Pearl"), QStringLiteral("Zuve Puck Onyx"),
                               QStringLiteral("Desk Puck 7")};

// Unknown names give nullopt, which snapStartupScene turns into exit status 2.
std::optional<Phase> phaseNamed(const QString& name)
{
    if (name == u"connecting")
        return Phase::Connecting;
    if (name == u"voice")
        return Phase::VoiceAuthentication;
    if (name == u"confirmed")
        return Phase::IdentityConfirmed;
    return std::nullopt;
}

// How the simulated world makes Bluetooth unusable, by the option's name.
std::optional<std::function<void(zd::sim::SimWorld&)>> bluetoothNamed(const QString& name)
{
    using zd::sim::SimWorld;
    // "ready" returns a lambda that does nothing, so the optional still holds a value and stays
    // apart from an unknown name.
    if (name == u"ready")
        return [](SimWorld&) {};
    if (name == u"missing")
        return [](SimWorld& world) { world.setStackRunning(false); };
    if (name == u"no-adapter")
        return [](SimWorld& world) { world.setAdapterPresent(false); };
    if (name == u"off")
        return [](SimWorld& world) { world.setAdapterState(zd::AdapterState::PoweredOff); };
    if (name == u"unauthorized")
        return [](SimWorld& world) { world.setAdapterState(zd::AdapterState::Unauthorized); };
    return std::nullopt;
}

int snapReveal(SnapSession& session, int pucks, std::optional<Phase> phase, double t,
               const std::function<void(zd::sim::SimWorld&)>& bluetooth)
{
    // A world of the scene's own, separate from session.world(), so its pucks and Bluetooth state
    // touch nothing else; it is declared before bt and the reveal, so it outlives them.
    zd::sim::SimWorld world(session.clock);
    bluetooth(world);
    for (int i = 0; i < pucks; ++i) {
        // Each further puck is 7 dBm weaker: puck 0 at -52, puck 1 at -59, puck 2 at -66.
        zd::sim::SimDevice& puck = world.addPuck(PuckNames.value(i, QStringLiteral("Puck %1").arg(i + 1)), -52 - 7 * i);
        // Without jitter the signal strength, and with it the picture, is the same on every run.
        puck.advertising.rssiJitter = 0;
        // Held while connecting, so the phase lasts until its fallback.
        puck.puck->faults.ignoreConnection = phase == Phase::Connecting;
    }
    zd::BluetoothManager bt(world.makeCentral(), session.clock);
    QImage picture;
    {
        // The empty callback and the silent audio keep the finished reveal from acting and keep it
        // from making sound offscreen.
        zd::StartupReveal reveal(bt, [] {}, std::make_unique<zd::SilentStartupAudio>());
        reveal.resize(session.size());
        reveal.show();
        zd::RevealSequence& sequence = reveal.sequence();
        if (phase) {
            // Lets the sequence get past the point where cards can be chosen before choose is
            // called.
            session.settle(zd::RevealSequence::ChoosingAfter + 1.0);
            // Picks the second card when there are at least two pucks and the only card otherwise:
            // 3 pucks choose 1, 1 puck chooses 0.
            sequence.choose(std::min(1, pucks - 1));
            // Waits at most 20 s of virtual time; the >= test relies on the order in which Phase's
            // values are declared.
            session.settleUntil([&] { return sequence.phase() >= *phase; }, 20);
            // Exit status 1 if the wait ran out first or the sequence went past the requested
            // phase.
            if (sequence.phase() != *phase) {
                std::fprintf(stderr, "zd-snap-scene: the sequence did not reach that phase\n");
                return 1;
            }
            // The max keeps the duration from going negative; settle still takes at least one
            // step.
            session.settle(std::max(0.0, t - sequence.tp()));
        } else {
            session.settle(t);
        }
        // Grabbed inside the block, while the reveal still exists.
        picture = reveal.grab().toImage();
    }
    return session.save(picture);
}

// Shared by the lock screen and the vault: both are only sized, shown and left to run for e
// seconds.
template <typename Cover>
int snapCover(SnapSession& session, Cover& cover, double e)
{
    cover.resize(session.size());
    cover.show();
    session.settle(e);
    return session.save(cover.grab().toImage());
}

} // namespace

void addStartupSceneOptions(QCommandLineParser& parser)
{
    // --phase has no default, so isSet can tell whether a later phase was asked for.
    parser.addOptions({
        {QStringLiteral("pucks"), QStringLiteral("startup: pucks in range (0…4)"), QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("phase"), QStringLiteral("startup: connecting, voice or confirmed"), QStringLiteral("name")},
        {QStringLiteral("bluetooth"), QStringLiteral("startup: ready, missing (no BlueZ), no-adapter, off or unauthorized"),
         QStringLiteral("state"), QStringLiteral("ready")},
        {QStringLiteral("t"), QStringLiteral("startup, lock, vault: seconds since the screen (or phase) began"),
         QStringLiteral("s"), QStringLiteral("0")},
    });
}

bool isStartupScene(const QString& scene)
{
    return scene == u"startup" || scene == u"lock" || scene == u"vault";
}

int snapStartupScene(SnapSession& session, const QCommandLineParser& parser)
{
    const QString scene = parser.value(QStringLiteral("scene"));
    // Text that is not a number reads as 0, the moment the screen begins.
    const double t = parser.value(QStringLiteral("t")).toDouble();
    if (scene == u"lock") {
        zd::LockScreen lock([] {});
        return snapCover(session, lock, t);
    }
    if (scene == u"vault") {
        zd::DisconnectVault vault([] {});
        return snapCover(session, vault, t);
    }
    std::optional<Phase> phase;
    if (parser.isSet(QStringLiteral("phase"))) {
        phase = phaseNamed(parser.value(QStringLiteral("phase")));
        if (!phase) {
            std::fprintf(stderr, "zd-snap-scene: unknown phase \"%s\"\n", qPrintable(parser.value(QStringLiteral("phase"))));
            return 2;
        }
    }
    const auto bluetooth = bluetoothNamed(parser.value(QStringLiteral("bluetooth")));
    if (!bluetooth) {
        std::fprintf(stderr, "zd-snap-scene: unknown Bluetooth state \"%s\"\n",
                     qPrintable(parser.value(QStringLiteral("bluetooth"))));
        return 2;
    }
    // Text that is not a number reads as 0 pucks.
    const int pucks = parser.value(QStringLiteral("pucks")).toInt();
    // Choosing a card needs at least one puck.
    if (phase && pucks < 1) {
        std::fprintf(stderr, "zd-snap-scene: a later phase needs a puck to choose\n");
        return 2;
    }
    // Any other Bluetooth state leaves no puck reachable, so the requested phase could never come.
    if (phase && parser.value(QStringLiteral("bluetooth")) != u"ready") {
        std::fprintf(stderr, "zd-snap-scene: a later phase needs Bluetooth to reach a puck\n");
        return 2;
    }
    return snapReveal(session, pucks, phase, t, *bluetooth);
}
