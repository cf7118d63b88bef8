#include "TileChart.h"

#include "kit/ConvexFill.h"
#include "kit/PoolThreadPainting.h"
#include "kit/RegionBlit.h"
#include "kit/ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

namespace zd {

namespace {
constexpr std::array<double, 12> BarHeights{0.5, 0.82, 0.4, 0.95, 0.62, 0.74, 0.58, 0.88, 0.46, 0.7, 0.6, 0.9};
constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180.0;

double ringRadius(QSizeF size)
{
    return 0.4 * std::min(size.width(), size.height());
}

void drawGrid(QPainter& painter, QSizeF size, const QColor& accent)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath grid;
    for (int i = 1; i <= 3; ++i) {
        grid.moveTo(0, h * i / 4);
        grid.lineTo(w, h * i / 4);
    }
    for (int i = 1; i <= 5; ++i) {
        grid.moveTo(w * i / 6, 0);
        grid.lineTo(w * i / 6, h);
    }
    painter.strokePath(grid, QPen(withOpacity(accent, 0.1), 0.5));
}

void drawRingStill(QPainter& painter, QSizeF size, const QColor& accent)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double r = ringRadius(size);
    QPainterPath major;
    QPainterPath minor;
    for (int i = 0; i < 36; ++i) {
        const double a = i * 10 * Degree;
        const QPointF direction(std::cos(a), std::sin(a));
        QPainterPath& path = i % 3 == 0 ? major : minor;
        path.moveTo(centre + direction * (r + 7));
        path.lineTo(centre + direction * (r + (i % 3 == 0 ? 12 : 9)));
    }
    painter.strokePath(major, QPen(withOpacity(accent, 0.5), 1));
    painter.strokePath(minor, QPen(withOpacity(accent, 0.22), 1));
    painter.setPen(QPen(withOpacity(accent, 0.18), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
}

// An arc of radius r about `centre` from angle `from` through `sweep` (radians, growing clockwise
// on screen, as the drawing's y points down).
QPainterPath arc(QPointF centre, double r, double from, double sweep)
{
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    // Qt's angles grow counter-clockwise on screen, in degrees.
    path.arcMoveTo(box, -from / Degree);
    path.arcTo(box, -from / Degree, -sweep / Degree);
    return path;
}

void drawRingMotion(QPainter& painter, QSizeF size, double t, const QColor& accent)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double r = ringRadius(size);
    const double v = 0.42 + 0.06 * std::sin(0.8 * t);
    QPen value(accent, 6);
    value.setCapStyle(Qt::RoundCap);
    painter.strokePath(arc(centre, r, -90 * Degree, 360 * v * Degree), value);
    QPen inner(withOpacity(accent, 0.45), 2);
    inner.setCapStyle(Qt::RoundCap);
    painter.strokePath(arc(centre, r - 9, -90 * Degree, -216 * v * Degree), inner);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(centre, 2.5, 2.5);
}

QList<QLineF> segments(const QPolygonF& polyline)
{
    QList<QLineF> lines;
    lines.reserve(polyline.size() - 1);
    for (qsizetype i = 1; i < polyline.size(); ++i)
        lines.append(QLineF(polyline[i - 1], polyline[i]));
    return lines;
}

double sparkY(double v, double h)
{
    return v < 0.95 ? h * (1 - v) : h * 0.05;
}

// The picture the painter draws straight onto, where a chart's shapes can be laid by hand: an
// ARGB32 premultiplied image, unclipped, unrotated, at full opacity and one scale both ways. Null
// elsewhere (a widget, a clip, a fade), where Qt draws them.
QImage* straightPicture(QPainter& painter)
{
    auto* image = dynamic_cast<QImage*>(painter.device());
    const QTransform toPixels = painter.deviceTransform();
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied || painter.hasClipping()
        || toPixels.type() > QTransform::TxScale || toPixels.m11() != toPixels.m22() || painter.opacity() < 1)
        return nullptr;
    return image;
}

// The area under a line whose points run left to right, down to `foot`, fading from 30 % of the
// accent at the chart's top to nothing at the foot. Where the painter draws straight onto a
// picture (no clip, no rotation) it is filled a column of pixels at a time, a small part of the
// cost of Qt's antialiased polygon under a gradient; each column's top pixel is covered by the
// share of it under the line, an edge the line drawn over it then hides.
void fillUnderLine(QPainter& painter, const QPolygonF& line, double foot, const QColor& accent)
{
    const QColor top = withOpacity(accent, 0.3);
    QImage* const image = straightPicture(painter);
    const QTransform toPixels = painter.deviceTransform();
    if (!image || line.size() < 2) {
        QPolygonF area = line;
        area.prepend(QPointF(line.first().x(), foot));
        area.append(QPointF(line.last().x(), foot));
        QLinearGradient fade(0, 0, 0, foot);
        fade.setColorAt(0, top);
        fade.setColorAt(1, withOpacity(accent, 0));
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fade);
        painter.drawPolygon(area);
        painter.restore();
        return;
    }
    const QPolygonF points = toPixels.map(line);
    const double chartTop = toPixels.map(QPointF(0, 0)).y();
    const double bottom = toPixels.map(QPointF(0, foot)).y();
    const double left = points.first().x();
    const double right = points.last().x();
    // The fade's colour for each row, at the row's middle.
    const int firstRow = std::max(0, int(std::floor(std::min(chartTop, bottom))));
    const int lastRow = std::min(image->height() - 1, int(std::ceil(bottom)) - 1);
    if (lastRow < firstRow)
        return;
    std::vector<QRgb> fade(size_t(lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        const double g = std::clamp((row + 0.5 - chartTop) / (bottom - chartTop), 0.0, 1.0);
        QColor colour = top;
        colour.setAlphaF(float(top.alphaF() * (1 - g)));
        fade[size_t(row - firstRow)] = paintedColour(colour);
    }
    uchar* const bits = image->bits(); // one detach for the fill, not one a pixel
    const qsizetype bytesPerLine = image->bytesPerLine();
    const auto lineAt = [&](int row) { return reinterpret_cast<QRgb*>(bits + row * bytesPerLine); };
    qsizetype segment = 0;
    const int firstColumn = std::max(0, int(std::floor(left)));
    const int lastColumn = std::min(image->width() - 1, int(std::ceil(right)) - 1);
    if (lastColumn < firstColumn)
        return;
    // Rows wholly between the line and the foot are laid afterwards, a row at a time: by column
    // they would be blended a pixel at a time, each on a row of its own.
    const int wholeTo = std::min(lastRow, int(std::floor(bottom)) - 1);
    std::vector<int> wholeFromOf(size_t(lastColumn - firstColumn + 1));
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const double x = std::clamp(column + 0.5, left, right);
        while (segment + 2 < points.size() && points[segment + 1].x() < x)
            ++segment;
        const QPointF a = points[segment];
        const QPointF b = points[segment + 1];
        const double y = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : a.y();
        // The share of the column inside the chart's sides (a fraction at either end).
        const double across = spanShare(column, left, right);
        // A row cut by the line or the foot: covered by its share between them.
        const auto blendRow = [&](int row) {
            const double coverage = across * spanShare(row, y, bottom);
            if (coverage > 0)
                blendPixel(lineAt(row)[column], fade[size_t(row - firstRow)], roundedCoverage(coverage));
        };
        // Rows wholly between the line and the foot share one coverage; only the line's row and
        // the foot's are cut.
        const int from = std::max(firstRow, int(std::floor(y)));
        const int wholeFrom = std::max(firstRow, int(std::ceil(y)));
        for (int row = from; row < std::min(wholeFrom, lastRow + 1); ++row)
            blendRow(row);
        wholeFromOf[size_t(column - firstColumn)] = wholeFrom;
        for (int row = std::max(wholeFrom, wholeTo + 1); row <= lastRow; ++row)
            blendRow(row);
    }
    // Along each whole row, the runs of columns the line lies above. A column, once whole, stays
    // whole down to the foot: the runs are kept from row to row, each column joining them at the
    // row it becomes whole, rather than looked for across every column of every row.
    const int topmost = *std::min_element(wholeFromOf.cbegin(), wholeFromOf.cend());
    if (wholeTo < topmost)
        return;
    // The columns in the order they become whole (a counting sort by that row).
    std::vector<int> joinsFrom(size_t(wholeTo - topmost + 2), 0);
    for (const int row : wholeFromOf)
        if (row <= wholeTo)
            ++joinsFrom[size_t(row - topmost + 1)];
    std::partial_sum(joinsFrom.begin(), joinsFrom.end(), joinsFrom.begin());
    std::vector<int> joining(size_t(joinsFrom.back()));
    {
        std::vector<int> next(joinsFrom.begin(), joinsFrom.end() - 1);
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (const int row = wholeFromOf[size_t(column - firstColumn)]; row <= wholeTo)
                joining[size_t(next[size_t(row - topmost)]++)] = column;
    }
    // Only the chart's end columns may lie partly outside its sides; every other whole row's
    // pixel is covered entirely.
    const int firstShare = roundedCoverage(spanShare(firstColumn, left, right));
    const int lastShare = roundedCoverage(spanShare(lastColumn, left, right));
    std::vector<std::pair<int, int>> runs; // first and last columns, in order, none touching
    for (int row = topmost; row <= wholeTo; ++row) {
        for (int k = joinsFrom[size_t(row - topmost)]; k < joinsFrom[size_t(row - topmost + 1)]; ++k) {
            const int column = joining[size_t(k)];
            auto after = std::lower_bound(runs.begin(), runs.end(), std::pair{column, column});
            const bool joinsBefore = after != runs.begin() && std::prev(after)->second == column - 1;
            const bool joinsAfter = after != runs.end() && after->first == column + 1;
            if (joinsBefore && joinsAfter) {
                std::prev(after)->second = after->second;
                runs.erase(after);
            } else if (joinsBefore) {
                std::prev(after)->second = column;
            } else if (joinsAfter) {
                after->first = column;
            } else {
                runs.insert(after, {column, column});
            }
        }
        QRgb* const line = lineAt(row);
        const QRgb colour = fade[size_t(row - firstRow)];
        for (auto [from, to] : runs) {
            if (from == firstColumn && firstShare != 255)
                blendCoverage(line + from++, 1, colour, firstShare);
            if (to == lastColumn && to >= from && lastShare != 255)
                blendCoverage(line + to--, 1, colour, lastShare);
            if (to >= from)
                blendCoverage(line + from, to - from + 1, colour, 255);
        }
    }
}

// The angle `rate * t` (radians) brought within half a turn of zero. The dashboard's times run to
// hundreds of millions of seconds, where the C library's sine takes its slow argument reduction:
// a chart that brings each rate's angle down once a frame takes the fast one for every point.
double angleAt(double rate, double t)
{
    return std::remainder(rate * t, 2 * std::numbers::pi);
}

void drawSpark(QPainter& painter, QSizeF size, double t, const QColor& accent)
{
    const double w = size.width();
    const double h = size.height();
    const double back1 = angleAt(0.8, t);
    const double back2 = angleAt(0.5, t);
    const double front1 = angleAt(1, t);
    const double front2 = angleAt(0.6, t);
    QPolygonF back;
    QPolygonF front;
    back.reserve(47);
    front.reserve(47);
    for (int i = 0; i <= 46; ++i) {
        const double x = i * w / 46;
        back << QPointF(x, sparkY(0.5 + 0.1 * std::sin(0.9 * i - back1) + 0.22 * std::sin(0.38 * i - back2), h));
        front << QPointF(x, sparkY(0.5 + 0.12 * std::sin(1.3 * i + front1) + 0.34 * std::sin(front2 + i / 2.0), h));
    }
    // The lines as separate segments rather than polylines: Qt rasterises straight segments with
    // flat or square caps directly, and strokes a polyline's joins through its general path
    // stroker at several times the cost. At these widths and bends the joins look the same; a
    // dash pattern runs on across the segments.
    QPen dashed(withOpacity(accent, 0.32), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    painter.drawLines(segments(back));

    fillUnderLine(painter, front, h, accent);

    painter.setPen(QPen(accent, 1.8, Qt::SolidLine, Qt::SquareCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments(front));

    const QPointF head = front.last();
    painter.setPen(QPen(withOpacity(accent, 0.5), 1));
    painter.drawEllipse(head, 5.5, 5.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(head, 3, 3);
}

void drawBars(QPainter& painter, QSizeF size, double t, const QColor& accent)
{
    const double w = size.width();
    const double h = size.height();
    const double slot = w / 12;
    const double bar = 0.62 * slot;
    const double inset = (slot - bar) / 2;
    painter.setPen(Qt::NoPen);
    const double swing = angleAt(1.4, t);
    // Straight onto a picture the bars are laid by hand: QPainter builds and rasterises a path
    // for each rounded bar and each top, two dozen a frame.
    QImage* const picture = straightPicture(painter);
    const QTransform toPixels = painter.deviceTransform();
    for (int i = 0; i < 12; ++i) {
        const double base = BarHeights[size_t(i)];
        const double height = base * (0.82 + 0.18 * std::sin(swing + i)) * h;
        const double x = inset + i * slot;
        const double y = h - height;
        const QColor fill = withOpacity(accent, 0.32 + 0.5 * base);
        const QRectF body(x, y, bar, height);
        const QRectF top(x, y - 1.5, bar, 1.5);
        if (picture) {
            fillRoundedRect(*picture, toPixels.mapRect(body), 2 * toPixels.m11(), fill);
            fillRoundedRect(*picture, toPixels.mapRect(top), 0, accent);
        } else {
            painter.setBrush(fill);
            painter.drawRoundedRect(body, 2, 2);
            painter.fillRect(top, accent);
        }
    }
    painter.setPen(QPen(withOpacity(accent, 0.35), 1));
    painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
}

// The row of twelve dots: the first pulses, the rest stand still.
QRectF dotAt(QSizeF size, int k)
{
    return QRectF(k * size.width() / 13 - 5.5, size.height() / 2 - 5.5, 11, 11);
}

void drawDotsStill(QPainter& painter, QSizeF size, const QColor& accent)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, 0.16));
    for (int k = 2; k <= 12; ++k)
        painter.drawEllipse(dotAt(size, k));
}

void drawDots(QPainter& painter, QSizeF size, double t, const QColor& accent)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, 0.5 + 0.5 * (0.5 + 0.5 * std::sin(2.4 * t))));
    painter.drawEllipse(dotAt(size, 1));
}
} // namespace

void drawTileChartStill(QPainter& painter, QSizeF size, const QString& kind, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawGrid(painter, size, accent);
    if (kind == u"ring")
        drawRingStill(painter, size, accent);
    else if (kind == u"dots")
        drawDotsStill(painter, size, accent);
    painter.restore();
}

void drawTileChartMotion(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == u"spark")
        drawSpark(painter, size, t, accent);
    else if (kind == u"bars")
        drawBars(painter, size, t, accent);
    else if (kind == u"ring")
        drawRingMotion(painter, size, t, accent);
    else if (kind == u"dots")
        drawDots(painter, size, t, accent);
    painter.restore();
}

QRectF tileChartMotionArea(QSizeF size, const QString& kind)
{
    const double w = size.width();
    const double h = size.height();
    if (kind == u"spark")
        // The head's ring (5.5 points and its pen) sits on the right edge, up to the top.
        return QRectF(-2, -8, w + 10, h + 10);
    if (kind == u"bars")
        return QRectF(-1, -3, w + 2, h + 4); // the bars' bright tops stand a point and a half over
    if (kind == u"ring") {
        const QPointF centre(w / 2, h / 2);
        const double reach = ringRadius(size) + 3 + 1.5; // the value's 6-point round-capped pen
        return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
    }
    if (kind == u"dots")
        return dotAt(size, 1).adjusted(-1.5, -1.5, 1.5, 1.5);
    return {};
}

void drawTileChart(QPainter& painter, QSizeF size, const QString& kind, double t, const QColor& accent)
{
    drawTileChartStill(painter, size, kind, accent);
    drawTileChartMotion(painter, size, kind, t, accent);
}

void TileChartPainter::setGround(const QImage& ground, QPoint chartOrigin)
{
    m_ground = ground;
    m_groundOrigin = chartOrigin;
}

QRect TileChartPainter::paintedArea(QSizeF area) const
{
    return (QRectF(QPointF(0, 0), area) | tileChartMotionArea(area, m_kind)).toAlignedRect();
}

bool TileChartPainter::stillCurrent(QSizeF area, double pixelRatio) const
{
    return !m_still.isNull() && m_stillPlace == paintedArea(area) && m_still.devicePixelRatio() == pixelRatio
           && m_stillGround == m_ground.cacheKey();
}

void TileChartPainter::makeStill(QSizeF area, double pixelRatio)
{
    if (stillCurrent(area, pixelRatio))
        return;
    m_stillPlace = paintedArea(area);
    const QSize pixels = (QSizeF(m_stillPlace.size()) * pixelRatio).toSize();
    if (m_ground.isNull() || m_ground.devicePixelRatio() != pixelRatio) {
        m_still = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_still.fill(Qt::transparent);
    } else {
        // Parts of the place beyond the ground come out transparent.
        const QPoint from = (QPointF(m_stillPlace.topLeft() + m_groundOrigin) * pixelRatio).toPoint();
        m_still = m_ground.copy(QRect(from, pixels)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    m_still.setDevicePixelRatio(pixelRatio);
    m_stillGround = m_ground.cacheKey();
    QPainter still(&m_still);
    still.translate(-m_stillPlace.topLeft());
    drawTileChartStill(still, area, m_kind, m_accent);
    m_motionTime = -1;
}

void TileChartPainter::paint(QPainter& painter, const QRegion& region, QSizeF area, double pixelRatio, double t)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const bool moves = !tileChartMotionArea(area, m_kind).toAlignedRect().isEmpty();
    if (moves && motionDue(area, pixelRatio, t))
        paintOnPoolThread([&] { drawMotion(area, pixelRatio, t); });
    makeStill(area, pixelRatio);
    const QRegion moving = moves ? region & m_motionPlace : QRegion();
    drawImageOver(painter, (region & m_stillPlace) - moving, m_still, m_stillPlace.topLeft());
    if (moves)
        drawImageOver(painter, moving, m_motion, m_motionPlace.topLeft());
}

bool TileChartPainter::motionDue(QSizeF area, double pixelRatio, double t) const
{
    const QRect place = tileChartMotionArea(area, m_kind).toAlignedRect();
    return !place.isEmpty()
           && (t != m_motionTime || place != m_motionPlace || m_motion.devicePixelRatio() != pixelRatio
               || !stillCurrent(area, pixelRatio));
}

void TileChartPainter::drawMotion(QSizeF area, double pixelRatio, double t)
{
    // Over the still picture's part of the place: the ground and the still half under the motion.
    makeStill(area, pixelRatio);
    const QRect place = tileChartMotionArea(area, m_kind).toAlignedRect();
    const QPoint from = (QPointF(place.topLeft() - m_stillPlace.topLeft()) * pixelRatio).toPoint();
    const QRect under(from, (QSizeF(place.size()) * pixelRatio).toSize());
    if (m_motion.size() == under.size() && m_motion.format() == m_still.format() && m_still.rect().contains(under)) {
        // Into the pixels it already has: a copy a frame for each chart is otherwise an allocation.
        const qsizetype bytes = qsizetype(under.width()) * 4;
        for (int y = 0; y < under.height(); ++y)
            std::memcpy(m_motion.scanLine(y), m_still.constScanLine(under.top() + y) + qsizetype(under.left()) * 4, size_t(bytes));
    } else {
        m_motion = m_still.copy(under);
    }
    m_motion.setDevicePixelRatio(pixelRatio);
    QPainter motion(&m_motion);
    motion.translate(-place.topLeft());
    drawTileChartMotion(motion, area, m_kind, t, m_accent);
    m_motionPlace = place;
    m_motionTime = t;
}

} // namespace zd
