/*
 * Measures one transfer's pace from the byte counts it reached at known times and turns it into
 * the texts the Transfer screen shows. record keeps a step function of bytes over time, trimmed to
 * the last WINDOW seconds plus one earlier sample. bytesPerSecond reads the bytes gained across
 * that window, and secondsLeft divides what remains by that rate. The free functions format a
 * rate, a time left, and the two joined.
 */
#include "TransferRate.h"

#include "TransferDerived.h"

#include <cmath>

#include <QCoreApplication>

namespace zd {

TransferRate::TransferRate(double time, qint64 bytes)
{
    restart(time, bytes);
}

void TransferRate::restart(double time, qint64 bytes)
{
    // After a restart one sample is the whole history; resetting the start and the last progress
    // makes the rate wait FIRST_SHOWN_AFTER again and times a stall from here.
    m_samples = {{time, bytes}};
    m_start = time;
    m_lastProgress = time;
}

void TransferRate::record(double time, qint64 bytes)
{
    // A count below the latest sample means the transfer started over; measuring across that drop
    // would give a negative rate.
    if (bytes < m_samples.back().bytes) {
        restart(time, bytes);
        return;
    }
    if (bytes == m_samples.back().bytes)
        return; // the step function of bytes over time has no new step
    m_samples.push_back({time, bytes});
    m_lastProgress = time;
    // Keep one sample at or before the window's start, for the bytes moved by then.
    const double windowStart = time - WINDOW;
    // The front is dropped only when the next sample also lies at or before windowStart, so the
    // front still gives the bytes moved by then. At time 10, with WINDOW 3 and samples at 5, 6.5
    // and 7.5, windowStart is 7: 5 goes and 6.5 stays.
    while (m_samples.size() > 1 && m_samples[1].time <= windowStart)
        m_samples.pop_front();
}

qint64 TransferRate::bytesAt(double time) const
{
    qint64 bytes = m_samples.front().bytes;
    // Bytes stay flat between samples, so the last sample at or before `time` holds the count
    // then.
    for (const Sample& sample : m_samples) {
        if (sample.time > time)
            break;
        bytes = sample.bytes;
    }
    return bytes;
}

std::optional<double> TransferRate::bytesPerSecond(double now) const
{
    if (now - m_start < FIRST_SHOWN_AFTER)
        return std::nullopt;
    // Until WINDOW seconds have passed the window opens at m_start, so the divisor is never below
    // FIRST_SHOWN_AFTER. Started at 0 with 0 bytes and at 3000 by now = 1.5, the rate is 2000 B/s.
    const double windowStart = std::max(m_start, now - WINDOW);
    return double(bytes() - bytesAt(windowStart)) / (now - windowStart);
}

bool TransferRate::stalled(double now) const
{
    return now - m_lastProgress >= STALLED_AFTER;
}

std::optional<double> TransferRate::secondsLeft(double now, qint64 remaining) const
{
    const std::optional<double> rate = bytesPerSecond(now);
    if (!rate || *rate <= 0 || stalled(now))
        return std::nullopt;
    // A negative remainder counts as none, which gives zero seconds.
    return double(std::max<qint64>(remaining, 0)) / *rate;
}

QString formatRate(double bytesPerSecond)
{
    return formatSize(qint64(std::llround(bytesPerSecond))) + QStringLiteral("/s");
}

QString formatTimeLeft(double seconds)
{
    // Rounded up, so 0.2 s reads "0:01". 3725 s gives 1 hour, 2 minutes and 5 seconds: "1:02:05".
    const qint64 whole = qint64(std::ceil(seconds));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    const QString clock = hours > 0 ? QString::asprintf("%lld:%02lld:%02lld", hours, minutes, secs)
                                    : QString::asprintf("%lld:%02lld", minutes, secs);
    return QCoreApplication::translate("Transfer", "%1 left").arg(clock);
}

QString paceText(const std::optional<double>& bytesPerSecond, const std::optional<double>& secondsLeft)
{
    if (!bytesPerSecond)
        return {};
    if (!secondsLeft)
        return formatRate(*bytesPerSecond);
    return formatRate(*bytesPerSecond) + QStringLiteral(" · ") + formatTimeLeft(*secondsLeft);
}

QString paceText(const TransferRate& rate, double now, qint64 remaining)
{
    return paceText(rate.bytesPerSecond(now), rate.secondsLeft(now, remaining));
}

} // namespace zd
