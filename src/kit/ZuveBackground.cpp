#include "ZuveBackground.h"

#include "BackgroundScene.h"
#include "RegionBlit.h"

#include "core/FirstFrame.h"

#include <QPaintEvent>
#include <QPainter>

namespace zd {

ZuveBackground::ZuveBackground(double energy, QWidget* parent) : AnimatedWidget(Rate, parent), m_energy(energy)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZuveBackground::advanceFrame()
{
    // Under an opaque screen over the whole window (the start-up screen, the vault, the lock
    // screen) nobody sees it move.
    if (visibleRegion().isEmpty())
        return;
    showChange(m_renderer.advance(size(), devicePixelRatioF(), t()));
}

void ZuveBackground::showChange(const QRegion& region)
{
    if (region.isEmpty())
        return;
    update(region);
    emit changed(region);
}

void ZuveBackground::paintEvent(QPaintEvent* event)
{
    // A repaint of the whole widget (the first one, a resize, a grab) shows the present moment;
    // a partial one (the frame clock's, or something over the scene changing) keeps the frame on
    // screen, so that the rest of the widget stays consistent with it.
    const bool whole = (QRegion(rect()) - event->region()).isEmpty();
    if (!m_painted) {
        m_painted = true;
        // Queued: the frame this paint belongs to goes to the display before the waiting work.
        QMetaObject::invokeMethod(this, &firstFrameIsOut, Qt::QueuedConnection);
    }
    if (m_plainFirstFrame) {
        m_plainFirstFrame = false;
        QPainter(this).fillRect(event->rect(), background::fillColour());
        QMetaObject::invokeMethod(this, [this] { showChange(rect()); }, Qt::QueuedConnection);
        return;
    }
    m_renderer.advance(size(), devicePixelRatioF(), whole ? t() : m_renderer.time());
    const QImage& frame = m_renderer.frame();
    QPainter painter(this);
    drawImageOver(painter, event->region(), frame);
}

void ZuveBackground::drawBeneath(QPainter& painter, const QWidget& widget, const QRegion& region)
{
    // The picture is opaque: blended over, it replaces what is there, by Qt's quickest copy.
    const QPoint offset = widget.mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    if (m_plainFirstFrame) {
        for (const QRect& rect : region)
            painter.fillRect(rect, background::fillColour());
    } else {
        // The picture on screen, kept at its time (made first if the canvas changed).
        m_renderer.advance(size(), devicePixelRatioF(), m_renderer.time());
        drawImageOver(painter, region, m_renderer.frame(), -QPointF(offset));
    }
}

} // namespace zd
