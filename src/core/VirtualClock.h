#pragma once

#include "Clock.h"
#include "MainThread.h"

#include <QPointer>

#include <cstdint>
#include <vector>

namespace zd {

// Time that moves only when a test says so. advance() fires every step that falls due, in order
// of due time (and of scheduling for equal times), with the clock reading that step's due time,
// and lets the main thread finish all deferred work before the next step, just as real time would.
class VirtualClock final : public Clock {
    Q_OBJECT
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC),
                          QObject* parent = nullptr);

    QDateTime now() const override;
    void after(double seconds, QObject* context, std::function<void()> step) override;

    void advance(double seconds);
    // Runs deferred main-thread work without moving time.
    void settle();
    int scheduledSteps() const { return int(m_steps.size()); }

private:
    struct Step {
        std::int64_t dueNs;
        std::uint64_t order;
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> run;
    };

    ManualStepDriving m_drivesSteps;
    QDateTime m_start;
    std::int64_t m_nowNs = 0;
    std::uint64_t m_nextOrder = 0;
    std::vector<Step> m_steps;
};

} // namespace zd
