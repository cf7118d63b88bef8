#pragma once

#include "LiveTelemetry.h"

#include "link/LinkRecords.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the dashboard shows, derived from the link's published state and the feed: plain functions
// the tiles call and tests check directly.
namespace zd {

// Seconds since 2001-01-01T00:00:00Z, the time every dashboard motion is a function of.
double referenceSeconds(const QDateTime& when);

// The puck's core temperature as whole degrees ("41°C"), or "—" when it is missing, not finite
// or too large to be a whole number.
QString teleTemp(const std::optional<PuckTelemetry>& telemetry);
// Memory in use and in all ("7.6 / 16 GB"), or "—" as above.
QString teleMem(const std::optional<PuckTelemetry>& telemetry);
// The number of resident models, "0" without telemetry.
QString teleModels(const std::optional<PuckTelemetry>& telemetry);

// One action tile's headline and sub-line.
struct ActionTileText {
    QString big;
    QString sub;
};
ActionTileText modelWatchText(const std::optional<PuckTelemetry>& telemetry);
ActionTileText onDeviceText(const std::optional<PuckTelemetry>& telemetry);
ActionTileText thermalText(const std::optional<PuckTelemetry>& telemetry);
ActionTileText fleetText(bool connected);

// One line of the mind tile: a coloured speaker prefix (none for demo lines) and the text.
struct MindLine {
    QString prefix;
    QColor prefixColour;
    QString text;
    bool demo = false; // a line of the simulated stream, shown dimmed and in italics
};
// The puck's own conversation where it sends one, else the simulated stream.
QList<MindLine> mindLines(const std::optional<PuckTelemetry>& telemetry, const QList<LiveTelemetry::StreamLine>& demo);

// The news tile's demo items and which one shows at `seconds` past the reference date: each for
// five seconds, the same one on every client.
struct NewsItem {
    QString headline;
    QString source;
};
constexpr double NewsItemSeconds = 5.0;
const QList<NewsItem>& newsItems();
int newsIndex(double seconds, int count);

// The backup tile at one moment.
struct BackupLook {
    QString status;       // the status line
    bool statusDanger = false; // the status line is a failure, in the danger colour
    bool showProgress = false;
    double progress = 0;
    QString buttonText;
    QString buttonSymbol;
    bool buttonEnabled = false;
    bool buttonLit = false; // in the live green, while a puck is there (also while it is busy)
    bool showInFolder = false; // a finished backup offers to show its file
};
BackupLook backupLook(const QString& status, double progress, bool connected, bool haveFile);

} // namespace zd
