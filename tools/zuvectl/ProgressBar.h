#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zd::ctl {

// What one file's progress line shows.
struct ProgressFigures {
    QString name; // already made safe for the terminal
    qint64 sent = 0;
    qint64 total = 0;
    std::optional<double> bytesPerSecond;
    std::optional<double> secondsLeft;
};

// "report.pdf  [########>           ]  45%  12.3 KiB / 27.0 KiB  4.1 KiB/s  0:03 left", never wider
// than `columns` - 1 characters (a line that reached the last column would wrap, and the next
// redraw would start on the wrong line). The name gives way first, then the bar.
QString progressBarLine(const ProgressFigures& figures, int columns);

// "512 B", "12.3 KiB", "4.0 MiB", "1.2 GiB".
QString byteCount(qint64 bytes);
// "0:38 left", "1:02:07 left"; rounded up, so bytes still to go never read "0:00".
QString timeLeftText(double seconds);

// The pace of one file: bytes over the seconds since its first byte went, known once there is
// enough to go on; the time left follows from it.
class FilePace {
public:
    static constexpr double KNOWN_AFTER = 0.5; // seconds of sending before a rate is given

    // The file started sending at `time` (seconds on any fixed origin).
    explicit FilePace(double time) : m_start(time) {}

    void record(qint64 sent) { m_sent = sent; }
    std::optional<double> bytesPerSecond(double now) const;
    std::optional<double> secondsLeft(double now, qint64 total) const;

private:
    double m_start;
    qint64 m_sent = 0;
};

} // namespace zd::ctl
