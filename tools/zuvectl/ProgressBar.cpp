/*
 * Formats an upload's progress for the terminal: byte counts, time left, and one line with a
 * file's name, a bar and its figures fitted to a width. FilePace turns the byte count last
 * recorded for a file into a rate and a time left. It gives neither until KNOWN_AFTER seconds have
 * passed and some bytes have gone. Those optional values fill a ProgressFigures, which
 * progressBarLine lays out, shrinking the name before the bar and dropping the bar when even its
 * minimum does not fit.
 */
#include "ProgressBar.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace zd::ctl {

QString byteCount(qint64 bytes)
{
    static constexpr std::array<const char*, 4> units{"KiB", "MiB", "GiB", "TiB"};
    // Under 1024 the count is whole bytes with no decimal.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // Divides while the value is at least 1024 and a larger unit remains, so 5,000,000 bytes gives
    // 4882.8 KiB, then "4.8 MiB"; past TiB the number just grows.
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // asprintf keeps the decimal point a point whatever the locale: scripts read these too.
    return QString::asprintf("%.1f %s", value, units[unit]);
}

QString timeLeftText(double seconds)
{
    // Negative seconds count as zero, and fractions round up: 61.2 gives 62, shown as "1:02 left";
    // 3725 gives "1:02:05 left".
    const qint64 whole = qint64(std::ceil(std::max(0.0, seconds)));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    return (hours > 0 ? QString::asprintf("%lld:%02lld:%02lld", hours, minutes, secs)
                      : QString::asprintf("%lld:%02lld", minutes, secs))
           + QStringLiteral(" left");
}

std::optional<double> FilePace::bytesPerSecond(double now) const
{
    const double elapsed = now - m_start;
    // A rate from a fraction of a second of sending would rest on too little, and with nothing
    // sent it would be zero.
    if (elapsed < KNOWN_AFTER || m_sent <= 0)
        return std::nullopt;
    return double(m_sent) / elapsed;
}

std::optional<double> FilePace::secondsLeft(double now, qint64 total) const
{
    const std::optional<double> rate = bytesPerSecond(now);
    if (!rate || *rate <= 0)
        return std::nullopt;
    // A count past the total leaves zero seconds, not a negative time.
    return double(std::max<qint64>(0, total - m_sent)) / *rate;
}

namespace {

QString elided(const QString& text, int width)
{
    if (width <= 0)
        return {};
    if (text.size() <= width)
        return text;
    // Keeps width - 1 characters and an ellipsis, so the result is exactly `width` long:
    // "quarterly.pdf" at width 8 becomes "quarter…".
    return text.left(width - 1) + QStringLiteral("…");
}

} // namespace

QString progressBarLine(const ProgressFigures& f, int columns)
{
    const int room = std::max(1, columns - 1);
    // A zero total shows as complete, which also avoids dividing by zero.
    const double fraction = f.total > 0 ? std::clamp(double(f.sent) / double(f.total), 0.0, 1.0) : 1.0;
    // The percentage is floored, so a file at 99.9% reads 99% until its last byte goes.
    QStringList figures{QStringLiteral("%1%").arg(int(std::floor(fraction * 100))).rightJustified(4),
                        byteCount(f.sent) + QStringLiteral(" / ") + byteCount(f.total)};
    if (f.bytesPerSecond)
        figures << byteCount(qint64(std::llround(*f.bytesPerSecond))) + QStringLiteral("/s");
    if (f.secondsLeft)
        figures << timeLeftText(*f.secondsLeft);
    const QString right = figures.join(QStringLiteral("  "));

    constexpr int MIN_BAR = 10; // inside the brackets
    constexpr int MIN_NAME = 8;
    // The name takes what it needs up to a third of the line; the bar the rest.
    const int forNameAndBar = room - int(right.size()) - 2;
    int nameWidth = std::min<int>(int(f.name.size()), std::max(MIN_NAME, room / 3));
    // Continuing: "report.pdf" keeps its 10 characters, and the bar gets 30 - 10 - 4 = 16.
    int barWidth = forNameAndBar - nameWidth - 2 - 2; // "[" "]" and the gap after the name
    if (barWidth < MIN_BAR) {
        // The name shrinks, down to nothing, to give the bar its minimum; if the bar is still
        // short, the line falls back to figures only.
        nameWidth = std::max(0, forNameAndBar - MIN_BAR - 4);
        barWidth = forNameAndBar - nameWidth - 4;
    }
    QString line;
    if (barWidth >= MIN_BAR) {
        // At 45% of 16, 7 '#' are filled, then '>' and 8 spaces; a full file is all '#'.
        const int filled = int(std::floor(fraction * barWidth));
        QString bar = QString(filled, QLatin1Char('#'));
        if (filled < barWidth)
            bar += QLatin1Char('>') + QString(barWidth - filled - 1, QLatin1Char(' '));
        line = elided(f.name, nameWidth).leftJustified(nameWidth) + QStringLiteral("  [") + bar + QStringLiteral("]  ") + right;
    } else {
        // Too narrow for a bar: the figures, then as much of the name as fits.
        line = right + QStringLiteral("  ") + f.name;
    }
    // Cutting to the room can leave the name's padding at the end; trailing spaces are dropped.
    QString shown = line.left(room);
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown;
}

} // namespace zd::ctl
