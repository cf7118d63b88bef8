/*
 * Paints and handles a checkable on/off switch. trackRect and knobRect derive the capsule and the
 * knob from any bounds, so paintEvent and outside callers share one geometry. Clicks anywhere in
 * the widget count, and key presses go first to pressOnEnter and reach the base class only when it
 * does not take them.
 */
#include "ZuveSwitch.h"

#include "ButtonKeys.h"
#include "FocusRing.h"
#include "Shadow.h"
#include "ZuveTheme.h"

#include <QPainter>

namespace zd {

namespace {
constexpr double KnobInset = 2;
const QColor& offTrack()
{
    // The colour is built once, on first use.
    static const QColor colour = rgb(1, 1, 1, 0.16);
    return colour;
}
} // namespace

ZuveSwitch::ZuveSwitch(const QString& accessibleName, QColor tint, QWidget* parent)
    : QAbstractButton(parent), m_tint(std::move(tint))
{
    // Checkable is what makes Qt's accessibility report a check box with its checked state.
    setCheckable(true);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRectF ZuveSwitch::trackRect(const QRectF& bounds)
{
    const QSizeF track(TrackWidth, TrackHeight);
    // The track keeps its fixed size, centred in whatever bounds it is given. In the 44 × 28 size
    // hint it sits 3 in from each edge, which is the room the focus ring needs.
    return QRectF(bounds.center() - QPointF(track.width() / 2, track.height() / 2), track);
}

QRectF ZuveSwitch::knobRect(const QRectF& bounds, bool on)
{
    const QRectF track = trackRect(bounds);
    // The knob is a square inset 2 within the track: 22 − 4 = 18 across.
    const double side = track.height() - 2 * KnobInset;
    // On a 38-wide track the knob's left edge sits 2 from the track's left edge when off and 18
    // from it when on, so it travels 16.
    const double x = on ? track.right() - KnobInset - side : track.left() + KnobInset;
    return {x, track.top() + KnobInset, side, side};
}

bool ZuveSwitch::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, including the margin around the track.
    return rect().contains(pos);
}

void ZuveSwitch::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void ZuveSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect(rect());
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? m_tint : offTrack();
    if (isDown())
        fill = isChecked() ? m_tint.darker(115) : rgb(1, 1, 1, 0.22);
    // Opacity set here dims everything painted afterwards, the knob and the focus ring included.
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const QRectF knob = knobRect(rect(), isChecked());
    paintShadow(painter, knob, {rgb(0, 0, 0, 0.35), 2, {0, 1}, knob.height() / 2});
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (showsFocusRing(this))
        paintFocusRing(painter, track.adjusted(-3, -3, 3, 3), radius + 3);
}

} // namespace zd
