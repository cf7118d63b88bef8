/*
 * Wraps Fusion and takes over only scroll bars. pixelMetric fixes their thickness and the handle's
 * minimum length. subControlRect lays a bar out as a handle between two page areas, with no
 * buttons. drawComplexControl paints just the handle, inside the rectangle that subControlRect
 * gives it. Every other control and metric goes to Fusion unchanged. Drawing asks subControlRect
 * for the handle, so what is painted and what takes the mouse always agree.
 */
#include "ZuveStyle.h"

#include "ZuveTheme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace zd {

namespace {
// The handle's place along a bar of `length`: its start and its length.
std::pair<int, int> handleSpan(const QStyleOptionSlider& bar, int length)
{
    // The range is taken in 64 bits because maximum minus minimum can overflow an int when a bar
    // spans most of the int range.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // The handle's share of the bar is the visible share of the content, pageStep / (range +
    // pageStep). For example, length 200, range 300 and pageStep 100 give 200 × 100 / 400 = 50.
    // With nothing to scroll, the handle fills the whole length.
    int handle = length;
    if (range > 0)
        handle = int(qint64(length) * bar.pageStep / (range + bar.pageStep));
    // The handle is at least MinimumHandle long but never longer than the bar. On a bar 20 long
    // the lower bound becomes 20 too, so the handle fills the bar.
    handle = std::clamp(handle, std::min(ZuveStyle::MinimumHandle, length), length);
    // The position is mapped onto the free travel, length − handle. Continuing the example, the
    // travel is 150, so a position halfway through 0…300 starts the handle at 75. upsideDown
    // reverses the direction.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    return {start, handle};
}
} // namespace

// The Fusion instance is the base style, and QProxyStyle takes ownership of it.
ZuveStyle::ZuveStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ZuveStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return ScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return MinimumHandle;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect ZuveStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Other controls, and options that carry no slider data, keep Fusion's layout.
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    const auto [start, handle] = handleSpan(*bar, length);
    // span builds a rectangle along the bar's axis, covering the bar's full thickness across it.
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(r.x() + from, r.y(), size, r.height()) : QRect(r.x(), r.y() + from, r.width(), size);
    };
    switch (sub) {
    case SC_ScrollBarSlider: return span(start, handle);
    case SC_ScrollBarSubPage: return span(0, start);
    // With start 75, handle 50 and length 200, the add page runs from 125 and is 75 long.
    case SC_ScrollBarAddPage: return span(start + handle, length - start - handle);
    case SC_ScrollBarGroove: return r;
    default: return {}; // no arrow buttons, no first and last buttons
    }
}

void ZuveStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A bar with nothing to scroll paints nothing, not even its handle.
    if (bar->minimum == bar->maximum)
        return;
    // The handle brightens only when the pointer is over it or pressing it, not over the page
    // areas.
    const bool active = bar->activeSubControls & SC_ScrollBarSlider && bar->state & (State_MouseOver | State_Sunken);
    const QRectF handle = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                              .adjusted(HandleInset, HandleInset, -HandleInset, -HandleInset);
    // Half the shorter side makes the ends round. With an extent of 10 and an inset of 2 each
    // side, the handle is 6 across, so the radius is 3.
    const double radius = std::min(handle.width(), handle.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(rgb(1, 1, 1, active ? 0.38 : 0.2));
    painter->drawRoundedRect(handle, radius, radius);
    painter->restore();
}

} // namespace zd
