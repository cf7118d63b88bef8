/*
 * Draws a status tile in two layers: a cached face image (background, title, dot, headline,
 * sub-line, resting border and corner ticks) and the chart painter, which paints its own area over
 * the face. A change to the text, the hover state or the size clears the face, and the next paint
 * redraws it. That redraw also decides where the chart starts. Hovering brightens the glow and
 * takes the border out of the face so it can pulse each frame, which makes the whole tile the
 * changing region.
 */
#include "ActionTile.h"

#include "TileGlow.h"

#include "kit/RegionBlit.h"
#include "kit/CornerTicks.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace zd {

namespace {
// Inset is the margin around texts and chart; Spacing separates the header, headline, sub-line and
// chart.
constexpr double Inset = 13;
constexpr double Spacing = 6;
} // namespace

ActionTile::ActionTile(Identity identity, QWidget* parent)
    : LiveTile(identity.accent, parent, TileChartRate), m_identity(std::move(identity)), m_chart(m_identity.kind, m_identity.accent)
{
    setAccessibleName(m_identity.title);
    followGlow();
}

void ActionTile::setText(const QString& big, const QString& sub)
{
    // Text that has not changed keeps the cached face, so repeated updates with the same values
    // cost no redraw.
    if (big == m_big && sub == m_sub)
        return;
    m_big = big;
    m_sub = sub;
    setAccessibleDescription(big + QStringLiteral(" · ") + sub);
    m_face = QImage();
    update();
}

ActionTile::Border ActionTile::borderAt(double t) const
{
    // Hovered, the width is 1.7 and the opacity swings between 0.45 and 0.9; at t = 0 the sine is
    // 0, giving 0.45 + 0.45 × 0.5 = 0.675.
    if (m_hovering)
        return {1.7, 0.45 + 0.45 * (0.5 + 0.5 * std::sin(4 * t))};
    return {1.0, 0.5};
}

QPointF ActionTile::floatOffset(double t) const
{
    // The tile bobs vertically by at most 1.3 points; each identity's phase keeps tiles from
    // moving in step.
    return {0, 1.3 * std::sin(0.5 * t + m_identity.phase)};
}

QRegion ActionTile::changingRegion() const
{
    // With no face yet, the chart's place is unknown, so the whole tile counts as changing; a
    // pulsing border also needs the whole tile.
    if (m_hovering || m_face.isNull())
        return rect();
    return solidArea();
}

QRect ActionTile::solidArea() const
{
    // The chart's moving half; where the chart lies is known once the face is drawn.
    if (m_face.isNull())
        return {};
    const QRectF chart = chartRect();
    // The result is intersected with the tile, so a motion area larger than the chart never
    // reaches outside the widget.
    return tileChartMotionArea(chart.size(), m_identity.kind).translated(chart.topLeft()).toAlignedRect() & rect();
}

void ActionTile::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // The border moves between the face and the per-frame paint, so the face must be redrawn.
    m_face = QImage();
    followGlow();
    update();
}

void ActionTile::followGlow()
{
    if (glow())
        glow()->setLook(m_hovering ? 0.35 : 0.22, m_hovering ? 16 : 12);
}

void ActionTile::enterEvent(QEnterEvent* event)
{
    LiveTile::enterEvent(event);
    setHovering(true);
}

void ActionTile::leaveEvent(QEvent* event)
{
    LiveTile::leaveEvent(event);
    setHovering(false);
}

void ActionTile::resizeEvent(QResizeEvent* event)
{
    LiveTile::resizeEvent(event);
    m_face = QImage();
}

QRectF ActionTile::chartRect() const
{
    // The chart starts at m_chartTop, which only drawFace sets, and keeps a height of zero or more
    // on a short tile.
    return QRectF(Inset, m_chartTop, width() - 2 * Inset, std::max(0.0, height() - Inset - m_chartTop));
}

void ActionTile::drawFace()
{
    clearCanvas(m_face, size());
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath tile = shape(size());
    const QColor& accent = this->accent();
    painter.fillPath(tile, withOpacity(accent, m_hovering ? 0.12 : 0.07));
    painter.fillPath(tile, rgb(0.03, 0.028, 0.05, 0.3));

    const double textWidth = width() - 2 * Inset;
    double y = Inset;
    const QFont titleFont = namedFont(ZuveFonts::SemiBold, 9, 1.8);
    const double titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.setPen(accent);
    painter.drawText(QRectF(Inset, y, textWidth - 12, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_identity.title);
    // The glowing dot at the header's end.
    const QPointF dot(width() - Inset - 3, y + titleHeight / 2);
    QRadialGradient halo(dot, 7);
    halo.setColorAt(0, withOpacity(accent, 0.6));
    halo.setColorAt(1, withOpacity(accent, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(dot, 7, 7);
    painter.setBrush(accent);
    painter.drawEllipse(dot, 3, 3);
    y += titleHeight + Spacing;

    const QFont bigFont = namedFont(ZuveFonts::SemiBold, 17);
    const double bigHeight = QFontMetricsF(bigFont).height();
    painter.setFont(bigFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(Inset, y, textWidth, bigHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(bigFont).elidedText(m_big, Qt::ElideRight, textWidth));
    y += bigHeight + Spacing;

    const QFont subFont = systemFont(10);
    const QFontMetricsF subMetrics(subFont);
    const QRectF subBox = subMetrics.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, m_sub);
    // At most two lines show: subBox measures the wrapped text, and anything past two line
    // spacings is clipped, not elided.
    const double subHeight = std::min(subBox.height(), 2 * subMetrics.lineSpacing());
    painter.setFont(subFont);
    painter.setPen(rgb(1, 1, 1, 0.6));
    painter.save();
    painter.setClipRect(QRectF(Inset, y, textWidth, subHeight));
    // The draw box is one line taller than the clip, leaving the clip to cut the text at the
    // sub-line's height.
    painter.drawText(QRectF(Inset, y, textWidth, subHeight + subMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     m_sub);
    painter.restore();
    y += subHeight + Spacing;
    // Recording this here lets chartRect follow the text's real height.
    m_chartTop = y;

    // The border stands still unless hovered: it is part of the picture then.
    if (!m_hovering)
        strokeBorder(painter, borderAt(0));
    drawCornerTicks(painter, size(), accent);
    painter.end();
    m_chart.setGround(m_face, chartRect().topLeft().toPoint());
}

void ActionTile::strokeBorder(QPainter& painter, Border border) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(accent(), border.opacity), border.width));
    painter.setBrush(Qt::NoBrush);
    // Shrinking the shape by the pen width and shifting it by half keeps the whole stroke inside
    // the tile; a 1.7 pen moves in by 0.85.
    const double half = border.width / 2;
    painter.drawPath(shape(QSizeF(size()) - QSizeF(border.width, border.width)).translated(half, half));
}

void ActionTile::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintArea(painter, event->region());
}

std::function<void()> ActionTile::chartMotionJob()
{
    // Size, pixel ratio and time are read here, on the tile's thread, and captured by value, so
    // the job itself calls only m_chart.
    const QSizeF area = chartRect().size();
    const double pixelRatio = devicePixelRatioF();
    const double t = frameTime();
    // An empty function tells the caller there is nothing to draw for this frame.
    if (!m_chart.motionDue(area, pixelRatio, t))
        return {};
    return [this, area, pixelRatio, t] { m_chart.drawMotion(area, pixelRatio, t); };
}

void ActionTile::paintArea(QPainter& painter, const QRegion& region)
{
    if (m_face.isNull())
        drawFace();
    // The chart lays its own part of the face, under it in its pictures. Repaints for what lies
    // around the chart (the background's beam passing under the tile, a neighbour's glow) leave
    // the chart's strokes, its dearest part, alone.
    const QRectF chart = chartRect();
    // At a whole point, so that the chart's pictures are copied pixel for pixel.
    const QPoint origin = chart.topLeft().toPoint();
    const QRect charted = m_chart.paintedArea(chart.size()).translated(origin);
    // The face covers the region everywhere except where the chart paints, so those pixels are not
    // drawn twice.
    drawImageOver(painter, region - charted, m_face);
    painter.save();
    // The clip keeps the chart and the pulsing border inside the repainted region.
    painter.setClipRegion(region, Qt::IntersectClip);
    if (region.intersects(charted)) {
        painter.save();
        painter.translate(origin);
        m_chart.paint(painter, region.translated(-origin), chart.size(), devicePixelRatioF(), frameTime());
        painter.restore();
    }
    if (m_hovering)
        strokeBorder(painter, borderAt(referenceNow()));
    painter.restore();
}

} // namespace zd
