/*
 * Runs the full-view reveal as a widget over its parent, with every state read from the shared
 * clock. play() records the start, begins a fade-in and schedules close(). close() begins a
 * fade-out and schedules finish(), which hides the overlay and stops frames. Each fade stores when
 * it began, its endpoints and its length, and opacity() evaluates it at the current time, so a new
 * fade starts from whatever is showing.
 */
#include "RevealOverlay.h"

#include "RevealDrawing.h"
#include "core/Clock.h"
#include "kit/Easing.h"
#include "kit/FrameClock.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double CaptionDue = 1.4;
constexpr double CaptionMargin = 60;
} // namespace

RevealOverlay::RevealOverlay(Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QCoreApplication::translate("Live", "Secure link reveal"));
    if (parent) {
        setGeometry(parent->rect());
        // The filter keeps the overlay sized to the parent on every resize of the parent.
        parent->installEventFilter(this);
    }
    hide();
}

QColor RevealOverlay::backdrop()
{
    return rgb(0.02, 0.016, 0.04);
}

QString RevealOverlay::caption(double e)
{
    // The caption appears strictly after 1.4 s: at e = 1.4 it is still empty.
    if (e <= CaptionDue)
        return {};
    return QCoreApplication::translate("Live", "BLE SECURE LINK ESTABLISHED · REVEALING YOUR ROOM");
}

double RevealOverlay::elapsed() const
{
    // Before any play() there is no start time, so elapsed reads 0.
    return m_start.isValid() ? m_clock.secondsSince(m_start) : 0.0;
}

double RevealOverlay::opacity() const
{
    if (!m_playing)
        return 0;
    // A zero-length fade counts as finished. Example: 0.1 s into the 0.4 s fade-in, x is 0.25.
    const double x = m_fade.seconds > 0 ? m_clock.secondsSince(m_fade.began) / m_fade.seconds : 1.0;
    const double eased = m_fade.easeOutOnly ? easeOut(x) : easeInOut(x);
    return m_fade.from + (m_fade.to - m_fade.from) * eased;
}

void RevealOverlay::play()
{
    m_start = m_clock.now();
    m_playing = true;
    // The fade begins at the current opacity, so a replay during the fade-out rises from its
    // present level instead of jumping.
    fadeTo(1, FadeInSeconds, true);
    setGeometry(parentWidget() ? parentWidget()->rect() : geometry());
    show();
    raise();
    // The frame clock is attached once per play-through; finish() detaches it and clears the
    // pointer.
    if (!m_frames) {
        m_frames = &FrameClock::current();
        m_frames->attach(this);
    }
    m_clock.after(CloseAfterSeconds, this, [this] { close(); });
    update();
}

void RevealOverlay::fadeTo(double to, double seconds, bool easeOutOnly)
{
    m_fade = {m_clock.now(), opacity(), to, seconds, easeOutOnly};
    // Whatever lies under the overlay shows through until it is opaque again.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void RevealOverlay::close()
{
    // Skips when not playing or already fading out, so the close an extra play() scheduled does
    // not restart the fade-out.
    if (!m_playing || m_fade.to == 0)
        return;
    fadeTo(0, FadeOutSeconds, false);
    // The fade's start time identifies this fade-out; finish() ignores it if a later fadeTo has
    // replaced it.
    const QDateTime closing = m_fade.began;
    m_clock.after(FadeOutSeconds, this, [this, closing] { finish(closing); });
}

void RevealOverlay::finish(const QDateTime& closing)
{
    // A reveal played again during the fade-out keeps the overlay.
    if (m_fade.to != 0 || m_fade.began != closing)
        return;
    m_playing = false;
    if (m_frames)
        m_frames->detach(this);
    m_frames = nullptr;
    hide();
}

bool RevealOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is passed on rather than consumed, so the parent still handles its resize.
    return QWidget::eventFilter(watched, event);
}

void RevealOverlay::paintFrame(QPainter& painter, double e) const
{
    const QSizeF area = size();
    painter.fillRect(QRectF(QPointF(0, 0), area), backdrop());
    drawReveal(painter, area, e);
    const QString text = caption(e);
    if (text.isEmpty())
        return;
    painter.setFont(namedFont(ZuveFonts::SemiBold, 13, 2.5));
    painter.setPen(withOpacity(Zuve::ember(), 0.7));
    // The caption's one-line box ends 60 points above the bottom: at height 800 with a 16-point
    // line it spans y 724 to 740.
    const double line = painter.fontMetrics().height();
    painter.drawText(QRectF(0, area.height() - CaptionMargin - line, area.width(), line), Qt::AlignHCenter | Qt::AlignBottom,
                     text);
}

void RevealOverlay::paintEvent(QPaintEvent*)
{
    const double alpha = opacity();
    // A fully transparent overlay draws nothing.
    if (alpha <= 0)
        return;
    QPainter painter(this);
    if (alpha >= 1) {
        // Opaque from now on: nothing under it needs painting while it plays.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        paintFrame(painter, elapsed());
        return;
    }
    // See-through while fading: the frame is drawn whole, then laid over what is under it.
    const double ratio = devicePixelRatioF();
    // The canvas is in device pixels, so 800×600 at ratio 1.5 gives 1200×900; it is reallocated
    // only when that size changes.
    const QSize device(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (m_canvas.size() != device)
        m_canvas = QImage(device, QImage::Format_ARGB32_Premultiplied);
    m_canvas.setDevicePixelRatio(ratio);
    {
        QPainter canvas(&m_canvas);
        paintFrame(canvas, elapsed());
    }
    // Composing first and applying one opacity keeps the layers from showing through one another,
    // as they would if each were painted at reduced opacity.
    painter.setOpacity(alpha);
    painter.drawImage(QPointF(0, 0), m_canvas);
}

} // namespace zd
