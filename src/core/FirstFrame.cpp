/*
 * Holds steps behind a process-wide gate until firstFrameIsOut opens it. After that, new steps are
 * posted by a zero-delay timer. Steps whose context has been destroyed are skipped.
 */
#include "FirstFrame.h"

#include <QPointer>
#include <QTimer>

#include <vector>

namespace zd {

namespace {
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> step;
};
struct Gate {
    bool out = false;
    std::vector<Waiting> waiting;
};
Gate& gate()
{
    static Gate gate;
    return gate;
}
} // namespace

void whenFirstFrameIsOut(QObject* context, std::function<void()> step)
{
    if (gate().out)
        QTimer::singleShot(0, context, std::move(step));
    else
        gate().waiting.push_back({context, std::move(step)});
}

void firstFrameIsOut()
{
    // A second call does nothing, so no waiting step runs twice.
    if (gate().out)
        return;
    gate().out = true;
    // The list is emptied before any step runs, and the steps run in the order they were handed
    // in.
    for (Waiting& waiting : std::exchange(gate().waiting, {}))
        if (waiting.context)
            waiting.step();
}

} // namespace zd
