#include "AssembleEffect.h"

#include "Easing.h"
#include "FrameClock.h"
#include "PixelMask.h"
#include "Shadow.h"
#include "core/Clock.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zd {

namespace {
constexpr double GoldenAngle = 2.3999632;
// Marks the opacity effects the assemble effect put on a tile and its shadow.
constexpr char FadeMark[] = "zdAssembleFade";

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}
} // namespace

QPointF assemblePull(int index)
{
    const double r = (61 * index) % 150 + 170;
    const double a = index * GoldenAngle;
    return {r * std::cos(a), r * std::sin(a)};
}

double AssembleMotion::opacity(const QDateTime& now) const
{
    if (!started || !fadeBegan)
        return 0;
    return easeIn(secondsBetween(*fadeBegan, now) / FadeSeconds);
}

QPointF AssembleMotion::offset(const QDateTime& now) const
{
    if (!orderedAt)
        return pull;
    return pull * (1 - springProgress(secondsBetween(*orderedAt, now), SpringResponse, SpringDamping));
}

double AssembleMotion::springSeconds() const
{
    const double distance = std::max(1.0, std::hypot(pull.x(), pull.y()));
    return springSettleTime(SpringResponse, SpringDamping, 0.5 / distance);
}

bool AssembleMotion::isMoving(const QDateTime& now) const
{
    const bool fading = started && fadeBegan && secondsBetween(*fadeBegan, now) < FadeSeconds;
    const bool springing = orderedAt && secondsBetween(*orderedAt, now) < springSeconds();
    return fading || springing;
}

AssembleEffect::AssembleEffect(Clock& clock, QWidget& tile, int index, int count)
    : QObject(&tile),
      m_clock(clock),
      m_tile(tile),
      m_index(index),
      m_count(count),
      m_mask(new PixelMask(clock, &tile)),
      m_pacer(new QWidget(&tile)),
      m_home(tile.pos())
{
    m_mask->setDuration(Duration);
    m_pacer->hide();
    m_pacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tile.installEventFilter(this);
    if (m_tile.isVisible())
        run();
}

QPointF AssembleEffect::offset() const
{
    return m_motion.offset(m_clock.now());
}

double AssembleEffect::opacity() const
{
    return m_motion.opacity(m_clock.now());
}

void AssembleEffect::run()
{
    m_hasRun = true;
    m_motion = {assemblePull(m_index), std::nullopt, std::nullopt, std::nullopt};
    apply();
    restack();
    m_clock.after(fadeInDelay(), this, [this] { fadeIn(); });
    m_clock.after(homeDelay(), this, [this] { goHome(); });
}

void AssembleEffect::fadeIn()
{
    const QDateTime now = m_clock.now();
    // Already visible (an earlier run's step coming late): only the cover starts again.
    if (!m_motion.started)
        m_motion.fadeBegan = now;
    m_motion.started = now;
    apply();
}

void AssembleEffect::goHome()
{
    if (m_motion.orderedAt)
        return; // already home or on its way: the spring carries on
    m_motion.orderedAt = m_clock.now();
    apply();
    restack();
}

void AssembleEffect::apply()
{
    place();
    applyOpacity(opacity());
    if (m_mask->start() != m_motion.started)
        m_mask->setStart(m_motion.started);
    followFrames();
}

void AssembleEffect::place()
{
    const QPointF shift = offset();
    const QPoint target = m_home + QPoint(int(std::lround(shift.x())), int(std::lround(shift.y())));
    m_placedAt = target;
    if (m_tile.pos() != target)
        m_tile.move(target);
}

void AssembleEffect::applyOpacity(double opacity)
{
    // The tile's shadow is a sibling under it and fades with it.
    std::vector<QWidget*> faded = {&m_tile};
    if (QWidget* parent = m_tile.parentWidget())
        for (QObject* child : parent->children())
            if (auto* shadow = qobject_cast<ShadowBehind*>(child); shadow && shadow->target() == &m_tile)
                faded.push_back(shadow);
    for (QWidget* widget : faded) {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        const bool ours = fade && fade->property(FadeMark).toBool();
        if (opacity >= 1) {
            // Opaque again: painting through an effect would only cost an offscreen copy per frame.
            if (ours)
                widget->setGraphicsEffect(nullptr);
            continue;
        }
        if (!ours) {
            fade = new QGraphicsOpacityEffect;
            fade->setProperty(FadeMark, true);
            widget->setGraphicsEffect(fade);
        }
        if (fade->opacity() != opacity)
            fade->setOpacity(opacity);
    }
}

void AssembleEffect::restack()
{
    QWidget* parent = m_tile.parentWidget();
    if (!parent)
        return;
    // The group's tiles as they are stacked now, bottom first.
    std::vector<AssembleEffect*> stacked;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (auto* effect = widget->findChild<AssembleEffect*>(QString(), Qt::FindDirectChildrenOnly))
                stacked.push_back(effect);
    std::vector<AssembleEffect*> wanted = stacked;
    // Among equals, later slots above earlier ones, as a layout stacks its items.
    std::stable_sort(wanted.begin(), wanted.end(), [](const AssembleEffect* a, const AssembleEffect* b) {
        return std::pair(a->zIndex(), a->index()) < std::pair(b->zIndex(), b->index());
    });
    if (wanted == stacked)
        return;
    // Reorder within the group's own place in the stack, so that other children (an overlay over
    // the whole view) stay where they are.
    QWidget& top = stacked.back()->tile();
    QWidget& highest = wanted.back()->tile();
    if (&highest != &top) {
        highest.stackUnder(&top);
        top.stackUnder(&highest);
    }
    for (std::size_t i = wanted.size() - 1; i-- > 0;)
        wanted[i]->tile().stackUnder(&wanted[i + 1]->tile());
}

void AssembleEffect::followFrames()
{
    // A hidden tile (its section not shown) needs no frames; it catches up when shown again.
    const bool moving = m_motion.isMoving(m_clock.now()) && m_tile.isVisible();
    if (moving == m_onFrames)
        return;
    if (moving) {
        m_frames = &FrameClock::current();
        connect(m_frames, &FrameClock::ticked, this, &AssembleEffect::apply);
        m_frames->attach(m_pacer);
    } else if (m_frames) {
        disconnect(m_frames, &FrameClock::ticked, this, &AssembleEffect::apply);
        m_frames->detach(m_pacer);
        m_frames = nullptr;
    }
    m_onFrames = moving;
}

bool AssembleEffect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_tile) {
        switch (event->type()) {
        case QEvent::Move:
            // Moved by someone else (its layout): that is its new place.
            if (m_tile.pos() != m_placedAt) {
                m_home = m_tile.pos();
                place();
            }
            break;
        case QEvent::Show:
            if (!m_hasRun)
                run();
            else
                apply();
            break;
        case QEvent::Hide:
            followFrames();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zd
