#include "FrameClock.h"

#include "CoverWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <numeric>

namespace zd {

namespace {
// Set on a window once the display has told it whether it is exposed.
constexpr char ExposeSeen[] = "zdExposeSeen";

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
    if (qApp)
        connect(&CoverWatch::instance(), &CoverWatch::changed, this, &FrameClock::reconsider);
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
    else
        std::find_if(m_entries.begin(), m_entries.end(), [widget](const Entry& e) { return e.widget == widget; })->every = every;
    watchWindowOf(widget);
    reconsider();
}

void FrameClock::detach(QWidget* widget)
{
    std::erase_if(m_entries, [widget](const Entry& e) { return e.widget == widget; });
    reconsider();
}

bool FrameClock::isAttached(const QWidget* widget) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [widget](const Entry& e) { return e.widget == widget; });
}

bool FrameClock::prune()
{
    const bool gone = std::erase_if(m_entries, [](const Entry& e) { return e.widget.isNull(); }) > 0;
    std::erase_if(m_watched, [](const QPointer<QObject>& o) { return o.isNull(); });
    if (m_entries.empty())
        m_timer.stop();
    return gone;
}

bool FrameClock::isOnScreen(const QWidget* widget) const
{
    const QWidget* top = widget->window();
    if (top->isMinimized())
        return false;
    const QWindow* handle = top->windowHandle();
    if (!handle)
        return true;
    if (handle->windowStates() & Qt::WindowMinimized)
        return false;
    if (CoverWatch::instance().isCovered(handle))
        return false;
    // Until the first expose event a window is not exposed, though it is about to be (its
    // widgets are shown before the window itself).
    return handle->isExposed() || !handle->property(ExposeSeen).toBool();
}

void FrameClock::watchWindowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    for (QObject* watched : {static_cast<QObject*>(top), static_cast<QObject*>(top->windowHandle())}) {
        if (!watched || std::find(m_watched.begin(), m_watched.end(), watched) != m_watched.end())
            continue;
        watched->installEventFilter(this);
        m_watched.emplace_back(watched);
        if (auto* window = qobject_cast<QWindow*>(watched))
            CoverWatch::instance().watch(window);
    }
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
        // The window has already taken its new state when its filters see the event.
        watched->setProperty(ExposeSeen, true);
        reconsider();
        break;
    case QEvent::WindowStateChange:
        reconsider();
        break;
    case QEvent::PlatformSurface:
    case QEvent::WinIdChange:
        // A new native window: watch it too.
        if (auto* top = qobject_cast<QWidget*>(watched))
            watchWindowOf(top);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameClock::reconsider()
{
    prune();
    // The timer fires only on the frames some widget is due: at 30 a second when every widget
    // asks for 30 or fewer.
    int step = 0;
    for (const Entry& e : m_entries)
        if (isOnScreen(e.widget))
            step = std::gcd(step, e.every);
    if (step == 0) {
        m_timer.stop();
        return;
    }
    if (step != m_step) {
        m_step = step;
        m_frame -= m_frame % quint64(step);
        m_timer.setInterval(1000 * step / DisplayRate);
    }
    if (!m_timer.isActive() && !m_manual)
        m_timer.start();
}

void FrameClock::setManual(bool manual)
{
    m_manual = manual;
    if (m_manual)
        m_timer.stop();
    else
        reconsider();
}

void FrameClock::tick()
{
    // A widget deleted while attached leaves without detaching: the rate it asked for may have
    // been the fastest, and ticking on for it would wake the program for nothing every other
    // display frame.
    if (prune())
        reconsider();
    m_frame += quint64(m_step);
    bool anyOnScreen = false;
    // A widget may attach or detach others while it moves on: walk a copy.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (!entry.widget || !isOnScreen(entry.widget))
            continue;
        anyOnScreen = true;
        if (m_frame % quint64(entry.every) != 0)
            continue;
        if (auto* animated = qobject_cast<AnimatedWidget*>(entry.widget.data()))
            animated->advanceFrame();
        else
            entry.widget->update();
    }
    if (!anyOnScreen)
        m_timer.stop();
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
