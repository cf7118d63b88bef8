/*
 * Runs the simulated feed. A chain of clock callbacks, each scheduling the next, calls tick().
 * Each tick appends the next script line to a rolling stream, raises the events counter and gives
 * two eased levels new targets. A cadence number ties each scheduled callback to the start() that
 * made it, so stop() or a later start() turns older callbacks into no-ops. Moving a level records
 * where it stands now and where it is heading, and EasedLevel::at() turns that into a value for
 * any moment.
 */
#include "LiveTelemetry.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QPointF>
#include <QRandomGenerator>

#include <cmath>

namespace zd {

namespace {
// The platform's ease-out curve, cubic Bézier (0, 0) (0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

bool energises(const QString& kind)
{
    // The event kinds that raise the mind level to full; any other kind halves it.
    return kind == u"j" || kind == u"m" || kind == u"q";
}
} // namespace

double EasedLevel::at(const QDateTime& now) const
{
    // With no duration or no start time there is no motion and the target is the value; this is
    // how both levels read before their first move.
    if (duration <= 0 || !since.isValid())
        return to;
    const double elapsed = double(since.msecsTo(now)) / 1000.0;
    if (elapsed >= duration)
        return to;
    if (elapsed <= 0)
        return from;
    // For example, easing from 0.45 to 1.0 over one second, at 0.5 seconds in the value is 0.45
    // plus 0.55 times the curve's value at progress 0.5.
    return from + (to - from) * curve.valueForProgress(elapsed / duration);
}

const QList<LiveTelemetry::ScriptLine>& LiveTelemetry::lines()
{
    static const QList<ScriptLine> script{
        {QStringLiteral("q"), QStringLiteral("Zevu: \"what's on my plate this morning?\"")},
        {QStringLiteral("j"), QStringLiteral("interject? 0.91 — addressed, answer")},
        {QStringLiteral("m"), QStringLiteral("on-device · glm-air · 240ms")},
        {QStringLiteral("r"), QStringLiteral("guest speech — unverified voice, not retained")},
        {QStringLiteral("q"), QStringLiteral("\"...remind me to call the printer guy\"")},
        {QStringLiteral("j"), QStringLiteral("interject? 0.88 — capture task")},
        {QStringLiteral("m"), QStringLiteral("intent → reminder · local store")},
        {QStringLiteral("r"), QStringLiteral("TV audio — ambient, ignored")},
        {QStringLiteral("j"), QStringLiteral("interject? 0.12 — stay quiet")},
        {QStringLiteral("q"), QStringLiteral("\"Zuve, keep it down for now\"")},
        {QStringLiteral("j"), QStringLiteral("mute · persistent · acknowledged")},
    };
    return script;
}

LiveTelemetry::LiveTelemetry(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_vitals = {
        {QUuid::createUuid(), QCoreApplication::translate("Live", "on-device models"), 1.0, QCoreApplication::translate("Live", "3 resident")},
        {QUuid::createUuid(), QCoreApplication::translate("Live", "puck temp"), 0.62, QStringLiteral("71°C")},
        {QUuid::createUuid(), QCoreApplication::translate("Live", "memory"), 0.48, QStringLiteral("7.6 / 16 GB")},
        {QUuid::createUuid(), QCoreApplication::translate("Live", "AES link"), 0.99, QCoreApplication::translate("Live", "encrypted")},
    };
    // Both levels share one easing time and one curve; only their targets differ.
    for (EasedLevel* level : {&m_mind, &m_sys}) {
        level->duration = EaseSeconds;
        level->curve = easeOut();
    }
    // Setting from equal to to gives a steady level until the first tick.
    m_mind.from = m_mind.to = 0.45;
    m_sys.from = m_sys.to = 0.5;
}

void LiveTelemetry::start()
{
    m_running = true;
    // Incrementing first makes any tick still pending from an earlier cadence a no-op, so a
    // repeated start() never runs two chains.
    scheduleTick(++m_cadence);
}

void LiveTelemetry::stop()
{
    m_running = false;
    ++m_cadence;
}

void LiveTelemetry::scheduleTick(quint64 cadence)
{
    // The clock drops the step when the feed is gone: a tick after release does nothing.
    m_clock.after(TickSeconds, this, [this, cadence] {
        if (cadence != m_cadence)
            return;
        tick();
        // Each tick schedules the next one, so ticks fall TickSeconds after the previous tick ran
        // rather than on a fixed grid.
        scheduleTick(cadence);
    });
}

void LiveTelemetry::moveLevel(EasedLevel& level, double to)
{
    const QDateTime now = m_clock.now();
    // The new motion starts from where the old one stands now, so a change of target partway
    // through an ease does not jump.
    level.from = level.at(now);
    level.to = to;
    level.since = now;
}

void LiveTelemetry::tick()
{
    // The script loops: with eleven lines, the twelfth tick shows the first line again.
    const ScriptLine& entry = lines().at(qsizetype(m_idx % lines().size()));
    m_stream.append({QUuid::createUuid(), entry.kind, entry.text});
    if (m_stream.size() > StreamLength)
        m_stream.removeFirst();
    ++m_idx;
    // bounded(51) yields 0 to 50, so each tick adds 10 to 60.
    m_eventsProcessed += qint64(QRandomGenerator::global()->bounded(51)) + 10;

    // A quiet line halves the previous target, not the value on screen: after a full 1.0, two
    // quiet lines in a row give 0.5 and then 0.25.
    const double mind = energises(entry.kind) ? 1.0 : m_mind.to * 0.5;
    moveLevel(m_mind, mind);
    // m_idx has already advanced, so the sine uses the number of ticks run; the target stays
    // between 0.38 and 0.62.
    moveLevel(m_sys, 0.5 + 0.12 * std::sin(0.7 * double(m_idx)));

    emit streamChanged();
    emit eventsProcessedChanged();
    emit mindEnergyChanged();
    emit sysEnergyChanged();
}

} // namespace zd
