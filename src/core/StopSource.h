#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zd {

// A shared "stop" flag for a long-running flow. Whoever holds a copy can ask whether a stop was
// requested, and waits that can end early register what to do when it is.
class StopSource {
public:
    StopSource() : m_state(std::make_shared<State>()) {}

    void requestStop()
    {
        if (m_state->stopped)
            return;
        m_state->stopped = true;
        auto reactions = std::exchange(m_state->onStop, {});
        for (auto& react : reactions)
            react();
    }

    bool stopRequested() const { return m_state->stopped; }

    // Runs `react` when a stop is requested, or at once when it already was.
    void onStop(std::function<void()> react)
    {
        if (m_state->stopped)
            react();
        else
            m_state->onStop.push_back(std::move(react));
    }

    // Copies of one source are equal.
    friend bool operator==(const StopSource& a, const StopSource& b) { return a.m_state == b.m_state; }

private:
    struct State {
        bool stopped = false;
        std::vector<std::function<void()>> onStop;
    };
    std::shared_ptr<State> m_state;
};

} // namespace zd
