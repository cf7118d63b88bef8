/*
 * Turns the start-up sequence's phase, times and window size into what the screen shows: typed
 * header text, cursor blink, fades, card states and geometry. Each function depends only on its
 * arguments and the current translation, so the screen can recompute them all on every frame.
 * typedPrefix does the typing for both header and typedPhrase.
 */
#include "RevealLook.h"

#include "kit/Easing.h"
#include "kit/PeerText.h"
#include "link/Recognition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QCoreApplication>

namespace zd::reveal {

namespace {
// Times such as 0.6 + 37 × 0.11 land a hair below a whole count in binary floating point; the
// character due at that very moment is shown.
constexpr double Rounding = 1e-9;

// Holds a phrase, whether its typing counts phase time tp rather than sequence time t, the delay
// before the first character, and the seconds between characters.
struct Typed {
    QString text;
    bool byPhaseTime;
    double delay;
    double interval;
};
} // namespace

QList<DetectedPuck> detectedPucks(const QList<ZuveDevice>& devices)
{
    QList<DetectedPuck> pucks;
    // Only the first MaxCards devices get a card, and each keeps its list position as its id.
    for (int i = 0; i < std::min<int>(int(devices.size()), MaxCards); ++i)
        pucks.append(detectedPuck(devices[i], i));
    return pucks;
}

DetectedPuck detectedPuck(const ZuveDevice& device, int index)
{
    // The name is the peer's: shown on one line, or as the mark every puck advertises when empty.
    const QString name = oneLinePeerText(device.name);
    // An rssi of -58 becomes "-58 dBm". The pearl test looks at the raw name, not the one-line
    // form.
    return {index, name.isEmpty() ? ZUVE_NAME_MARK : name, QString::number(device.rssi) + QStringLiteral(" dBm"),
            isPearl(device.name)};
}

bool isPearl(const QString& name)
{
    return name.toLower().contains(u"pearl");
}

QString cardAccessibleName(const DetectedPuck& puck)
{
    return oneLinePeerText(puck.name) + QStringLiteral(", ") + puck.rssi;
}

QString typedPrefix(const QString& text, double elapsed, double delay, double interval)
{
    if (elapsed < delay)
        return {};
    // With delay 0.6 and interval 0.11, elapsed 0.6 gives count 0 and an empty string, while 0.6 +
    // 37 × 0.11 gives 37. The count is capped at the text's length.
    const double count = std::floor((elapsed - delay) / interval + Rounding);
    return text.left(int(std::min<double>(double(text.size()), count)));
}

QString header(Phase phase, double t, double tp, int liveDevices)
{
    Typed typed;
    switch (phase) {
    case Phase::Initializing:
        // Only this phrase counts from t, so it keeps typing from the start of the sequence; every
        // other phrase restarts when its phase begins.
        typed = {QCoreApplication::translate("Startup", "initializing... standby for puck detection"), false, 1.2, 0.08};
        break;
    case Phase::Choosing:
        if (liveDevices == 0)
            typed = {QCoreApplication::translate("Startup", "scanning for your puck..."), true, 0.2, 0.05};
        else
            typed = {liveDevices == 1 ? QCoreApplication::translate("Startup", "1 puck detected — select")
                                      : QCoreApplication::translate("Startup", "%1 pucks detected — select").arg(liveDevices),
                     true, 0.2, 0.05};
        break;
    case Phase::Connecting:
        typed = {QCoreApplication::translate("Startup", "connecting & syncing now..."), true, 0.1, 0.05};
        break;
    case Phase::VoiceAuthentication:
        typed = {QCoreApplication::translate("Startup", "voice authentication"), true, 0.2, 0.05};
        break;
    case Phase::IdentityConfirmed:
        // The confirmation appears whole at once, with no typing.
        return QCoreApplication::translate("Startup", "identity confirmed · welcome back");
    }
    return typedPrefix(typed.text, typed.byPhaseTime ? tp : t, typed.delay, typed.interval);
}

QString typedPhrase(double tp)
{
    return typedPrefix(PHRASE, tp, 0.6, 0.11);
}

double cursorOpacity(double t)
{
    // The blink repeats every 2π/5 ≈ 1.26 s.
    return 0.4 + 0.5 * std::sin(5 * t);
}

double ringOpacity(Phase phase)
{
    return phase == Phase::Choosing || phase == Phase::Connecting ? 0.5 : 1.0;
}

double wipeProgress(Phase phase, double t)
{
    if (phase != Phase::Initializing)
        return 1;
    // The wipe starts at 0.8 s and completes at 9.8 s; for example, t = 5.3 gives 0.5. Every later
    // phase shows it complete.
    return std::clamp((t - 0.8) / 9, 0.0, 1.0);
}

int wipeDegrees(double progress)
{
    // The sweep is floored to whole degrees (0.5 gives 180) and never drops below 1, even at
    // progress 0.
    return std::max(int(std::floor(360 * progress)), 1);
}

CardState cardState(Phase phase, std::optional<int> selected, int index)
{
    if (phase != Phase::Connecting)
        return CardState::Selectable;
    // An empty selection never equals an index, so with nothing selected every card reads
    // NotChosen.
    return selected == index ? CardState::Syncing : CardState::NotChosen;
}

double screenOpacity(double t, std::optional<double> sinceFadeOut)
{
    // Once fading out, the eased fade-out replaces the fade-in.
    if (sinceFadeOut)
        return 1 - easedProgress(*sinceFadeOut, 1.3);
    // For example, t = 0.7 gives 0.5.
    return std::min(t / 1.4, 1.0);
}

double syncProgress(double tp)
{
    return std::min(tp / 3.4, 1.0);
}

double connectorsOpacity(double tp)
{
    return std::min(tp / 0.6, 1.0);
}

double cardsOpacity(double tp)
{
    return std::min(tp / 0.8, 1.0);
}

double ringRadius(QSizeF size)
{
    // R is 52% of the shorter side; an 800 × 600 window gives 312.
    return 0.52 * std::min(size.width(), size.height());
}

QPointF centreOf(QSizeF size)
{
    return {size.width() / 2, size.height() / 2};
}

double cardAngle(int k)
{
    // Screen y grows downward, so k = 0 gives -90° (top), k = 1 gives 30° (lower right) and k = 2
    // gives 150° (lower left).
    return (120.0 * k - 90.0) * std::numbers::pi / 180.0;
}

QPointF cardCentre(QSizeF size, int k)
{
    // Cards sit at 0.8 R from the centre, 249.6 px in the 800 × 600 example.
    const double r = 0.8 * ringRadius(size);
    const double a = cardAngle(k);
    return centreOf(size) + QPointF(r * std::cos(a), r * std::sin(a));
}

double voiceBarHeight(double tp, int i)
{
    // Heights run from 6 to 20 px, and each bar is 0.7 rad ahead of the previous one, so the bars
    // move out of step.
    return std::abs(std::sin(3 * tp + 0.7 * i)) * 14 + 6;
}

} // namespace zd::reveal
