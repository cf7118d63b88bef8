#include "ZuveBackground.h"

#include "BackgroundScene.h"
#include "RegionBlit.h"
#include "WindowPainting.h"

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
    // Painted under a widget that paints over all of it, the picture would be copied twice: Qt
    // repaints a widget's own update in full, whatever opaque widget of another branch lies over it.
    update(region - covered());
    emit changed(region);
}

void ZuveBackground::setCoveredBy(QWidget* widget, bool covered)
{
    m_covers.removeAll(widget);
    m_covers.removeAll(nullptr);
    if (covered)
        m_covers.append(widget);
}

namespace {
// Where `widget` can show in its window, in the window's coordinates: its rectangle cut to each of
// its ancestors'. What is stacked over it is not taken out, as visibleRegion() would, at the cost
// of a walk over every sibling on the way up, twice a frame: a cover paints the background beneath
// itself wherever it paints, and where something opaque lies over it nobody sees the background.
QRect shownInWindow(const QWidget& widget)
{
    QRect shown = widget.rect();
    for (const QWidget* at = &widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        shown.translate(at->pos());
        shown &= at->parentWidget()->rect();
    }
    return shown;
}
} // namespace

QRegion ZuveBackground::covered() const
{
    QRegion region;
    for (const QPointer<QWidget>& cover : m_covers)
        if (cover && cover->isVisible())
            region += shownInWindow(*cover);
    return region.translated(-mapTo(window(), QPoint()));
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
    // Qt paints the whole stack of widgets where something see-through changed, and leaves out
    // of this widget's share only what its own opaque siblings cover, not the opaque widgets
    // deeper in the screens over it: those paint over the picture in the same pass. Into
    // anything but the window (a grab of this widget alone) the whole picture goes.
    drawImageOver(painter, paintsTheWindow(*this, painter) ? event->region() - covered() : event->region(), frame);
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
