/*
 * Turns the link's telemetry, the simulated feed, a clock time and the backup state into the text,
 * colours and flags the dashboard tiles show, and keeps no state of its own. The telemetry
 * formatters share one check that a figure can be shown as a whole number, and each falls back to
 * a dash or a zero. The tile-text functions combine those results with fixed sub-lines. The news
 * and backup functions choose from their inputs by time or by status.
 */
#include "LiveDerived.h"

#include "LivePalette.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace zd {

namespace {
const QString Missing = QStringLiteral("—");

// A figure that can be shown as a whole number: finite and within an integer's range.
std::optional<double> displayable(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Only the whole part is bounded, so 2147483647.9 passes and 2147483648.0 does not; the
    // fraction is kept for callers that show one.
    if (std::fabs(std::trunc(*value)) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return value;
}
} // namespace

double referenceSeconds(const QDateTime& when)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Negative for moments before the reference, with millisecond precision: 1500 ms after it
    // gives 1.5.
    return double(reference.msecsTo(when)) / 1000.0;
}

QString teleTemp(const std::optional<PuckTelemetry>& telemetry)
{
    const std::optional<double> temp = telemetry ? displayable(telemetry->temp) : std::nullopt;
    if (!temp)
        return Missing;
    // Truncated toward zero, not rounded: 41.9 shows as "41°C" and −0.5 as "0°C".
    return QString::number(qint64(std::trunc(*temp))) + QStringLiteral("°C");
}

QString teleMem(const std::optional<PuckTelemetry>& telemetry)
{
    if (!telemetry)
        return Missing;
    const std::optional<double> used = displayable(telemetry->memUsed);
    const std::optional<double> total = displayable(telemetry->memTotal);
    if (!used || !total)
        return Missing;
    // Used memory keeps one decimal and the total is truncated, so 7.63 and 16.0 give "7.6 / 16
    // GB"; either figure missing or out of range gives the dash.
    return QString::asprintf("%.1f", *used) + QStringLiteral(" / ") + QString::number(qint64(std::trunc(*total)))
           + QStringLiteral(" GB");
}

QString teleModels(const std::optional<PuckTelemetry>& telemetry)
{
    // Zero rather than the dash, so the model tile reads "0 RESIDENT" without telemetry.
    if (!telemetry || !telemetry->models)
        return QStringLiteral("0");
    return QString::number(*telemetry->models);
}

ActionTileText modelWatchText(const std::optional<PuckTelemetry>& telemetry)
{
    return {QCoreApplication::translate("Live", "%1 RESIDENT").arg(teleModels(telemetry)), QCoreApplication::translate("Live", "glm-air · on-device · 0 errors")};
}

ActionTileText onDeviceText(const std::optional<PuckTelemetry>& telemetry)
{
    return {teleMem(telemetry), QCoreApplication::translate("Live", "%1 models · AES link · encrypted").arg(teleModels(telemetry))};
}

ActionTileText thermalText(const std::optional<PuckTelemetry>& telemetry)
{
    return {teleTemp(telemetry), QCoreApplication::translate("Live", "puck core temperature")};
}

ActionTileText fleetText(bool connected)
{
    if (connected)
        return {QCoreApplication::translate("Live", "1 / 1 ONLINE"), QCoreApplication::translate("Live", "Zuve Puck · secure link")};
    return {QStringLiteral("0 / 1"), QCoreApplication::translate("Live", "scanning…")};
}

QList<MindLine> mindLines(const std::optional<PuckTelemetry>& telemetry, const QList<LiveTelemetry::StreamLine>& demo)
{
    QList<MindLine> lines;
    // Telemetry with an empty conversation counts as none, and the demo stream shows instead.
    if (telemetry && !telemetry->chat.isEmpty()) {
        for (const ChatLine& entry : telemetry->chat) {
            // The speaker name is matched case-insensitively and shown with a fixed spelling in
            // the ember colour; any other speaker keeps its own name in near-opaque white.
            if (entry.who.toLower() == u"zuve")
                lines.append({QStringLiteral("Zuve: "), LivePalette::EMBER(), entry.text});
            else
                lines.append({entry.who + QStringLiteral(": "), QColor::fromRgbF(1, 1, 1, 0.92f), entry.text});
        }
        return lines;
    }
    for (const LiveTelemetry::StreamLine& line : demo)
        lines.append({QString(), QColor(), line.text, true});
    return lines;
}

const QList<NewsItem>& newsItems()
{
    static const QList<NewsItem> items{
        {QStringLiteral("DodivevUZ flags a critical 48-hour-old flaw in ~13 minutes — then declines to exploit it"),
         QStringLiteral("Rirorov · live challenge")},
        {QStringLiteral("Zuve Puck founding reservations are live and converting"), QStringLiteral("Zaderudir · reveal")},
        {QStringLiteral("VIDa enters NHS incubation — ~18,000 patients"), QStringLiteral("Doveredod Ozizor · UK")},
        {QStringLiteral("Redozidu on-prem appliance: private intelligence, in your rack"),
         QStringLiteral("Redozidu · enterprise")},
    };
    return items;
}

int newsIndex(double seconds, int count)
{
    // Index 0 when there are no items, so the remainder below never divides by a zero count.
    if (count <= 0)
        return 0;
    // Truncation toward zero as the platform converts; a negative remainder folds back in range.
    const auto slot = qint64(std::trunc(seconds / NewsItemSeconds));
    // The C++ remainder keeps the dividend's sign. With four items at −7 seconds, the slot is −1
    // and the remainder −1, which folds to 3; at 23 seconds the slot is 4 and the index 0.
    const qint64 index = slot % count;
    return int(index < 0 ? index + count : index);
}

BackupLook backupLook(const QString& status, double progress, bool connected, bool haveFile)
{
    // Any status other than these three is treated as idle.
    const bool backing = status == u"backing";
    const bool done = status == u"done";
    const bool failed = status == u"failed";
    BackupLook look;
    if (done)
        look.status = QCoreApplication::translate("Live", "Backed up · your puck's config is safe on this computer");
    else if (failed && connected)
        look.status = QCoreApplication::translate("Live", "Backup failed — try again");
    else if (failed)
        // The button cannot be pressed without a puck: say what makes trying again possible.
        look.status = QCoreApplication::translate("Live", "Backup failed — connect your puck to try again");
    else if (connected)
        look.status = QCoreApplication::translate("Live", "Pull your puck's encrypted config & state to this device");
    else
        look.status = QCoreApplication::translate("Live", "connect your puck to back it up");
    look.statusDanger = failed;
    look.showProgress = backing;
    // Clamped to 0–1 whatever the caller reports, and kept even while the bar is hidden.
    look.progress = std::clamp(progress, 0.0, 1.0);
    look.buttonText = backing ? QCoreApplication::translate("Live", "BACKING UP…") : QCoreApplication::translate("Live", "BACK UP NOW");
    look.buttonSymbol = backing ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("arrow.down.circle.fill");
    // Disabled while a backup runs, so a second one cannot start. It stays lit then, so the button
    // does not dim partway through.
    look.buttonEnabled = connected && !backing;
    look.buttonLit = connected;
    // Offered only when the status is done and there is a file to show.
    look.showInFolder = done && haveFile;
    return look;
}

} // namespace zd
