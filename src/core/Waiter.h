#pragma once

#include "MainThread.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace zd {

// A single-use completion slot: a coroutine that awaits it is suspended until somebody resumes
// the slot with a value. It is resumed at most once: later attempts are ignored and report false.
// The awaiting coroutine never continues inside the resumer's step; it continues in a later turn
// of the main thread, after the resumer has finished what it was doing.
//
// Copies share one slot, so a field can hold it while a coroutine awaits it and a time-out or a
// callback resumes it. Compare copies with == to ask whether a field still holds a given slot.
template <typename T>
class Waiter {
public:
    Waiter() : m_slot(std::make_shared<Slot>()) {}

    bool resume(T value)
    {
        if (m_slot->value)
            return false;
        m_slot->value.emplace(std::move(value));
        if (m_slot->awaiting)
            continueLater(m_slot);
        return true;
    }

    bool isResumed() const { return m_slot->value.has_value(); }

    friend bool operator==(const Waiter& a, const Waiter& b) { return a.m_slot == b.m_slot; }

    // The awaiter interface. Always suspends, so that even a slot resumed before it is awaited
    // lets the awaiting coroutine continue only in a later step.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_slot->awaiting = awaiting;
        if (m_slot->value)
            continueLater(m_slot);
    }
    T await_resume() { return std::move(*m_slot->value); }

private:
    struct Slot {
        std::optional<T> value;
        std::coroutine_handle<> awaiting;
    };

    static void continueLater(const std::shared_ptr<Slot>& slot)
    {
        runLater([slot] { std::exchange(slot->awaiting, nullptr).resume(); });
    }

    std::shared_ptr<Slot> m_slot;
};

// Resumes the waiter held in `slot`, if any, after taking it out: the slot is empty before the
// waiter's value is delivered, so a racing resumer that looks afterwards finds nothing to do.
template <typename T>
bool takeAndResume(std::optional<Waiter<T>>& slot, T value)
{
    if (!slot)
        return false;
    Waiter<T> taken = std::move(*slot);
    slot.reset();
    return taken.resume(std::move(value));
}

// What a waiter that carries no value is resumed with.
struct Done {};

} // namespace zd
