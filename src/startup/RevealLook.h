#pragma once

#include "link/LinkRecords.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// What the start-up screen shows at a moment, as plain functions of the sequence's state and
// times: t counts the seconds since the sequence started, tp those since its phase began.
namespace zd::reveal {

enum class Phase { Initializing = 0, Choosing = 1, Connecting = 2, VoiceAuthentication = 3, IdentityConfirmed = 4 };

// The owner's name and pass phrase typed out during voice authentication; nothing is compared
// with it.
inline const QString PHRASE = QStringLiteral("ZEVU RUVI   ·   DELTA   DELTA   TANGO");

// At most this many discovered devices get a card.
constexpr int MaxCards = 3;

// The view's picture of one discovered device.
struct DetectedPuck {
    int id = 0; // position in the live list
    QString name;
    QString rssi; // "-58 dBm"
    bool pearl = false;
    friend bool operator==(const DetectedPuck&, const DetectedPuck&) = default;
};

// A card's look: 0 selectable, 1 chosen and syncing, 2 not chosen.
enum class CardState { Selectable = 0, Syncing = 1, NotChosen = 2 };

// The first three devices of the live list.
QList<DetectedPuck> detectedPucks(const QList<ZuveDevice>& devices);
DetectedPuck detectedPuck(const ZuveDevice& device, int index);
// The light finish, for any name containing "pearl" in any case.
bool isPearl(const QString& name);
// What assistive technology reads for a card: the puck's name and signal.
QString cardAccessibleName(const DetectedPuck& puck);

// The first n characters of `text`, n growing by one every `interval` seconds from `delay`.
QString typedPrefix(const QString& text, double elapsed, double delay, double interval);
QString header(Phase phase, double t, double tp, int liveDevices);
QString typedPhrase(double tp);
// The block cursor's opacity after the header; below 0 it is not drawn.
double cursorOpacity(double t);

double ringOpacity(Phase phase);
// Share of the brand mark wiped in, and the wedge's sweep in whole degrees.
double wipeProgress(Phase phase, double t);
int wipeDegrees(double progress);
CardState cardState(Phase phase, std::optional<int> selected, int index);
// The whole screen's opacity: in over the first 1.4 s, out over 1.3 s once fading.
double screenOpacity(double t, std::optional<double> sinceFadeOut);
// The phase-2 progress bar's value.
double syncProgress(double tp);
// Opacity of the connector lines and of the cards as a phase begins.
double connectorsOpacity(double tp);
double cardsOpacity(double tp);

// Geometry, for a window of `size`: the radius R, the centre, and card k's centre (top, lower
// right, lower left), where its connector line ends.
double ringRadius(QSizeF size);
QPointF centreOf(QSizeF size);
double cardAngle(int k); // radians
QPointF cardCentre(QSizeF size, int k);

// The bars of the voice stage: capsule i's height at tp.
double voiceBarHeight(double tp, int i);

} // namespace zd::reveal
