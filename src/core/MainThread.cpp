#include "MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

#include <deque>
#include <mutex>

namespace zd {

namespace {

// How long one batch may go on running the steps its own steps hand in: an eighth of a 60 Hz
// frame.
constexpr qint64 CHAIN_BUDGET_NS = 2'000'000;

class StepQueue {
public:
    void push(QObject* context, std::function<void()> step)
    {
        bool post = false;
        {
            const std::lock_guard lock(m_mutex);
            m_steps.push_back({context != nullptr, context, std::move(step)});
            post = !m_posted && m_manualDrivers == 0;
            m_posted = m_posted || post;
        }
        if (post)
            postBatch();
    }

    // Runs at most `limit` steps (all of them when negative); tells whether any is left.
    bool run(qsizetype limit)
    {
        for (qsizetype ran = 0; limit < 0 || ran < limit; ++ran) {
            Step step;
            {
                const std::lock_guard lock(m_mutex);
                if (m_steps.empty())
                    return false;
                step = std::move(m_steps.front());
                m_steps.pop_front();
            }
            if (!step.hasContext || step.context)
                step.run();
        }
        const std::lock_guard lock(m_mutex);
        return !m_steps.empty();
    }

    void drop(QObject* context)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_steps, [context](const Step& step) { return step.hasContext && step.context == context; });
    }

    void addManualDriver(int delta)
    {
        const std::lock_guard lock(m_mutex);
        m_manualDrivers += delta;
    }

private:
    struct Step {
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> run;
    };

    void postBatch()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [this] { runBatch(); }, Qt::QueuedConnection);
    }

    // A batch runs what was waiting when it began, and then what those steps hand in, for as long
    // as the batch is young: a chain of steps (a reply, its report, the waiter it resumes, the
    // coroutine that sends the next chunk) costs one turn of the event loop instead of one turn,
    // and one wake-up, each. A chain that keeps handing in new steps still lets the event loop
    // paint and take input once the budget is spent. While the batch runs it counts as posted,
    // so steps handed in meanwhile join it without an event of their own.
    void runBatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_manualDrivers > 0) {
                m_posted = false;
                return;
            }
        }
        QElapsedTimer age;
        age.start();
        do {
            qsizetype waiting = 0;
            {
                const std::lock_guard lock(m_mutex);
                waiting = qsizetype(m_steps.size());
                if (waiting == 0) {
                    m_posted = false;
                    return;
                }
            }
            run(waiting);
        } while (age.nsecsElapsed() < CHAIN_BUDGET_NS);
        {
            const std::lock_guard lock(m_mutex);
            if (m_steps.empty()) {
                m_posted = false;
                return;
            }
        }
        postBatch();
    }

    std::mutex m_mutex;
    std::deque<Step> m_steps;
    bool m_posted = false;
    int m_manualDrivers = 0;
};

StepQueue& steps()
{
    static StepQueue queue;
    return queue;
}

} // namespace

void runLater(QObject* context, std::function<void()> step)
{
    steps().push(context, std::move(step));
}

void runLater(std::function<void()> step)
{
    steps().push(nullptr, std::move(step));
}

void dropPendingSteps(QObject* context)
{
    steps().drop(context);
}

void runPendingSteps()
{
    steps().run(-1);
}

ManualStepDriving::ManualStepDriving()
{
    steps().addManualDriver(+1);
}

ManualStepDriving::~ManualStepDriving()
{
    steps().addManualDriver(-1);
}

} // namespace zd
