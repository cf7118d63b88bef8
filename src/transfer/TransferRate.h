#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>

namespace zd {

// The pace of one transfer, from the byte counts it reached at known times (seconds on any fixed
// origin of the `Clock`). The rate is what moved over the last WINDOW seconds, so one slow or fast
// chunk does not make the figures jump; it is not known before FIRST_SHOWN_AFTER seconds, when
// there is too little to go on. A transfer that moved nothing for STALLED_AFTER seconds is stalled:
// its rate runs down to nothing, and it has no time left, since any figure would be made up.
class TransferRate {
public:
    static constexpr double WINDOW = 3.0;
    static constexpr double FIRST_SHOWN_AFTER = 1.0;
    static constexpr double STALLED_AFTER = 2.0;

    // The transfer starts at `time` with `bytes` moved.
    TransferRate(double time, qint64 bytes);

    // It had moved `bytes` in all by `time` (never earlier than the last record). Fewer bytes than
    // before means it started over: it is measured afresh from here.
    void record(double time, qint64 bytes);

    qint64 bytes() const { return m_samples.back().bytes; }
    std::optional<double> bytesPerSecond(double now) const;
    bool stalled(double now) const;
    // Seconds until `remaining` more bytes have moved at the present rate; none while the rate is
    // unknown, nothing moves, or the transfer is stalled.
    std::optional<double> secondsLeft(double now, qint64 remaining) const;

private:
    struct Sample {
        double time;
        qint64 bytes;
    };
    void restart(double time, qint64 bytes);
    // The bytes moved by `time`, which is no earlier than the oldest sample kept.
    qint64 bytesAt(double time) const;

    // Oldest first; the oldest one lies at or before the start of the window.
    std::deque<Sample> m_samples;
    double m_start = 0;
    double m_lastProgress = 0;
};

// "14.2 KB/s" (the units of formatSize, per second).
QString formatRate(double bytesPerSecond);
// "0:38 left", "12:05 left", "1:02:07 left"; whole seconds, rounded up so that a transfer with
// bytes still to go never reads "0:00".
QString formatTimeLeft(double seconds);
// "14.2 KB/s · 0:38 left", only the rate when there is no time left to show, and nothing while the
// rate is unknown.
QString paceText(const std::optional<double>& bytesPerSecond, const std::optional<double>& secondsLeft);
QString paceText(const TransferRate& rate, double now, qint64 remaining);

} // namespace zd
