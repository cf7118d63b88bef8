#pragma once

#include <QDateTime>
#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace zd {

class Clock;

// A level that moves to a new value along a curve over a fixed time: what a screen draws at any
// moment is `at(now)`, so the motion needs no timer of its own.
struct EasedLevel {
    double from = 0;
    double to = 0;
    QDateTime since;
    double duration = 0;
    QEasingCurve curve;

    double at(const QDateTime& now) const;
};

// The dashboard's simulated assistant feed: a looping script of events, one every 1.1 seconds,
// kept as a short rolling stream, with a processed-events counter and two activity levels. It
// never talks to the puck; the dashboard prefers the puck's own data where it has some.
class LiveTelemetry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<zd::LiveTelemetry::StreamLine> stream READ stream NOTIFY streamChanged)
    Q_PROPERTY(qint64 eventsProcessed READ eventsProcessed NOTIFY eventsProcessedChanged)
    Q_PROPERTY(double mindEnergy READ mindEnergy NOTIFY mindEnergyChanged)
    Q_PROPERTY(double sysEnergy READ sysEnergy NOTIFY sysEnergyChanged)

public:
    static constexpr double TickSeconds = 1.1;
    static constexpr double EaseSeconds = 1.0;
    static constexpr int StreamLength = 6;

    struct StreamLine {
        QUuid id;
        QString kind;
        QString text;
    };
    struct Vital {
        QUuid id;
        QString name;
        double frac = 0;
        QString value;
    };
    struct ScriptLine {
        QString kind;
        QString text;
    };

    static const QList<ScriptLine>& lines();

    explicit LiveTelemetry(Clock& clock, QObject* parent = nullptr);

    const QList<StreamLine>& stream() const { return m_stream; }
    const QList<Vital>& vitals() const { return m_vitals; }
    qint64 eventsProcessed() const { return m_eventsProcessed; }
    qint64 idx() const { return m_idx; }
    // The levels the last tick set; the eased levels say where the motion towards them is.
    double mindEnergy() const { return m_mind.to; }
    double sysEnergy() const { return m_sys.to; }
    const EasedLevel& mindEnergyMotion() const { return m_mind; }
    const EasedLevel& sysEnergyMotion() const { return m_sys; }

    // (Re)starts the tick cadence from now, keeping every value; one cadence runs at a time.
    void start();
    // Ends the cadence; the values stay, and a later start() continues the script.
    void stop();
    bool isRunning() const { return m_running; }

    // One step of the script, as the cadence runs it.
    void tick();

signals:
    void streamChanged();
    void eventsProcessedChanged();
    void mindEnergyChanged();
    void sysEnergyChanged();

private:
    void scheduleTick(quint64 cadence);
    void moveLevel(EasedLevel& level, double to);

    Clock& m_clock;
    QList<StreamLine> m_stream;
    QList<Vital> m_vitals;
    qint64 m_eventsProcessed = 0;
    qint64 m_idx = 0;
    EasedLevel m_mind;
    EasedLevel m_sys;
    bool m_running = false;
    // Moves on with every start() and stop(): a scheduled tick of an older cadence does nothing.
    quint64 m_cadence = 0;
};

} // namespace zd

Q_DECLARE_METATYPE(zd::LiveTelemetry::StreamLine)
