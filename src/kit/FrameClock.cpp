#include "FrameClock.h"

#include <algorithm>

namespace zd {

namespace {
FrameClock*& currentSlot()
{
    static FrameClock* current = nullptr;
    return current;
}
} // namespace

FrameClock::FrameClock(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_previous(currentSlot())
{
    currentSlot() = this;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000 / DisplayRate);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

FrameClock::~FrameClock()
{
    if (currentSlot() == this)
        currentSlot() = m_previous;
}

FrameClock& FrameClock::current()
{
    if (!currentSlot()) {
        // Lives to the end of the process, like the application's own frame clock would.
        static SystemClock* wallClock = new SystemClock;
        new FrameClock(*wallClock);
    }
    return *currentSlot();
}

void FrameClock::attach(QWidget* widget, int rate)
{
    const int every = std::max(1, DisplayRate / std::clamp(rate, 1, DisplayRate));
    prune();
    if (!isAttached(widget))
        m_entries.push_back({widget, every});
    if (!m_timer.isActive())
        m_timer.start();
}

void FrameClock::detach(QWidget* widget)
{
    std::erase_if(m_entries, [widget](const Entry& e) { return e.widget == widget; });
    prune();
}

bool FrameClock::isAttached(const QWidget* widget) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [widget](const Entry& e) { return e.widget == widget; });
}

void FrameClock::prune()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.widget.isNull(); });
    if (m_entries.empty())
        m_timer.stop();
}

void FrameClock::tick()
{
    ++m_frame;
    prune();
    for (const Entry& entry : m_entries)
        if (m_frame % quint64(entry.every) == 0)
            entry.widget->update();
    emit ticked();
}

AnimatedWidget::AnimatedWidget(int rate, QWidget* parent)
    : QWidget(parent), m_frames(FrameClock::current()), m_rate(rate), m_start(m_frames.clock().now())
{
}

AnimatedWidget::~AnimatedWidget()
{
    m_frames.detach(this);
}

double AnimatedWidget::elapsed() const
{
    return m_frames.clock().secondsSince(m_start);
}

void AnimatedWidget::restart()
{
    m_start = m_frames.clock().now();
    update();
}

void AnimatedWidget::setAnimated(bool animated)
{
    m_animated = animated;
    if (m_animated && isVisible())
        m_frames.attach(this, m_rate);
    else
        m_frames.detach(this);
}

void AnimatedWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_animated)
        m_frames.attach(this, m_rate);
}

void AnimatedWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.detach(this);
}

} // namespace zd
