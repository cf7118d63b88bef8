#include "PixelMask.h"

#include "FrameClock.h"
#include "RegionBlit.h"
#include "ZuveTheme.h"
#include "core/Clock.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zd {

namespace {
// The fractional part with the sign of x (x minus x truncated toward zero), as the cover's
// hash has always used it: negative arguments give negative jitter and noise.
double signedFraction(double x)
{
    return x - std::trunc(x);
}

// The premultiplied cover colour for each of 256 opacities.
const std::array<QRgb, 256>& coverShades()
{
    static const std::array<QRgb, 256> shades = [] {
        std::array<QRgb, 256> table{};
        const QColor c = PixelCover::colour();
        for (int a = 0; a < 256; ++a)
            table[std::size_t(a)] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
        return table;
    }();
    return shades;
}
} // namespace

double pixelCoverJitter(int column)
{
    return signedFraction(std::sin(91.7 * column) * 43758.5453) * 0.3;
}

double pixelCoverNoise(int column, int row)
{
    return signedFraction(std::sin(12.9898 * column + 78.233 * row) * 43758.5453) * 0.08;
}

QColor PixelCover::colour()
{
    return rgb(0.05, 0.035, 0.015);
}

PixelCover::PixelCover(QSize size)
    : m_size(size), m_columns(std::max(0, int(size.width() / Pitch))), m_rows(std::max(0, int(size.height() / Pitch)))
{
    m_thresholds.resize(std::size_t(m_columns) * std::size_t(m_rows));
    for (int c = 0; c < m_columns; ++c) {
        const double jitter = pixelCoverJitter(c);
        for (int r = 0; r < m_rows; ++r)
            m_thresholds[std::size_t(r * m_columns + c)] = float(jitter + 0.6 * r / m_rows + pixelCoverNoise(c, r));
    }
    m_cellOpacity.resize(m_thresholds.size());
}

double PixelCover::cellOpacity(int column, int row, double p) const
{
    return opacityAt(threshold(column, row), p);
}

double PixelCover::opacityAt(double threshold, double p)
{
    return threshold > p ? MaxOpacity * std::min((threshold - p) / SoftEdge, 1.0) : 0.0;
}

void PixelCover::prepareSpans(double ratio)
{
    m_ratio = ratio;
    auto spans = [ratio](int devicePixels, int cells) {
        std::vector<Span> out(static_cast<std::size_t>(devicePixels));
        for (int i = 0; i < devicePixels; ++i) {
            const double at = (i + 0.5) / ratio; // the pixel's centre, in points
            const int cell = int(at / Pitch);
            int first = cell < cells ? cell : -1;
            int second = cell >= 1 && cell - 1 < cells && at - Pitch * (cell - 1) < CellSide ? cell - 1 : -1;
            if (first < 0)
                std::swap(first, second);
            out[std::size_t(i)] = {first, second};
        }
        return out;
    };
    const int width = int(std::lround(m_size.width() * ratio));
    const int height = int(std::lround(m_size.height() * ratio));
    m_columnSpans = spans(width, m_columns);
    m_rowSpans = spans(height, m_rows);
    // The device pixels each cell reaches along each axis: its own and, where cells overlap, the
    // first of the next one's.
    auto reaches = [](const std::vector<Span>& spans, int cells) {
        std::vector<std::pair<int, int>> out(std::size_t(cells), {0, 0});
        for (int i = int(spans.size()) - 1; i >= 0; --i)
            for (const int cell : {spans[std::size_t(i)].first, spans[std::size_t(i)].second})
                if (cell >= 0) {
                    auto& [from, to] = out[std::size_t(cell)];
                    from = i;
                    if (to == 0)
                        to = i + 1;
                }
        return out;
    };
    m_columnReach = reaches(m_columnSpans, m_columns);
    m_rowReach = reaches(m_rowSpans, m_rows);
    m_pixelOpacity.resize(std::size_t(width));
}

double PixelCover::cornerCoverage(int x, int y, QSize device, double radius)
{
    const bool top = y + 0.5 < device.height() / 2.0;
    const double cy = top ? radius : device.height() - radius;
    const double dy = std::max(0.0, top ? cy - (y + 0.5) : (y + 0.5) - cy);
    const bool left = x + 0.5 < device.width() / 2.0;
    const double cx = left ? radius : device.width() - radius;
    const double dx = std::max(0.0, left ? cx - (x + 0.5) : (x + 0.5) - cx);
    return std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
}

double PixelCover::cornerRadius() const
{
    // A tile smaller than two corners is as round as it can be.
    return std::min({Corner, m_size.width() / 2.0, m_size.height() / 2.0}) * m_ratio;
}

float PixelCover::pixelOpacity(const Span& columns, const Span& rows) const
{
    const auto cell = [this](int column, int row) {
        return column < 0 || row < 0 ? 0.0f : m_cellOpacity[std::size_t(row * m_columns + column)];
    };
    const auto across = [&](int row) {
        const float a = cell(columns.first, row);
        return columns.second < 0 ? a : 1 - (1 - a) * (1 - cell(columns.second, row));
    };
    const float a = across(rows.first);
    return rows.second < 0 ? a : 1 - (1 - a) * (1 - across(rows.second));
}

int PixelCover::firstCoveredRow() const
{
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (m_cellOpacity[std::size_t(row * m_columns + column)] > 0)
                return std::size_t(row) < m_rowReach.size() ? m_rowReach[std::size_t(row)].first : 0;
    return int(m_rowSpans.size());
}

void PixelCover::paintChanges(QImage& canvas, double p)
{
    const QSize device = canvas.size();
    if (m_cellOpacity.empty() || int(m_columnSpans.size()) != device.width() || int(m_rowSpans.size()) != device.height())
        return;
    const std::array<QRgb, 256>& shades = coverShades();
    const double radius = cornerRadius();
    const int cornerBand = int(std::ceil(radius));
    std::vector<std::pair<int, int>> changed;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            float& opacity = m_cellOpacity[std::size_t(row * m_columns + column)];
            const float now = float(opacityAt(m_thresholds[std::size_t(row * m_columns + column)], p));
            if (now != opacity) {
                opacity = now;
                changed.emplace_back(column, row);
            }
        }
    for (const auto& [column, row] : changed) {
        const auto [x0, x1] = m_columnReach[std::size_t(column)];
        const auto [y0, y1] = m_rowReach[std::size_t(row)];
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = x0; x < x1; ++x) {
                float a = pixelOpacity(m_columnSpans[std::size_t(x)], m_rowSpans[std::size_t(y)]);
                if (y < cornerBand || y >= device.height() - cornerBand)
                    if (x < cornerBand || x >= device.width() - cornerBand)
                        a *= float(cornerCoverage(x, y, device, radius));
                line[x] = shades[std::size_t(a * 255.0f + 0.5f)];
            }
        }
    }
}

void PixelCover::paint(QImage& canvas, double p, double ratio)
{
    const QSize device(int(std::lround(m_size.width() * ratio)), int(std::lround(m_size.height() * ratio)));
    if (canvas.size() != device || canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(device, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    if (ratio != m_ratio || int(m_columnSpans.size()) != device.width() || int(m_rowSpans.size()) != device.height())
        prepareSpans(ratio);

    // A tile under one cell wide or high has no cells at all: nothing covers it.
    if (m_cellOpacity.empty()) {
        canvas.fill(Qt::transparent);
        return;
    }
    for (std::size_t i = 0; i < m_thresholds.size(); ++i)
        m_cellOpacity[i] = float(opacityAt(m_thresholds[i], p));

    const std::array<QRgb, 256>& shades = coverShades();
    const double radius = cornerRadius();
    const int cornerBand = int(std::ceil(radius));
    const std::size_t rowBytes = std::size_t(device.width()) * sizeof(QRgb);

    int lastComputed = -1;
    for (int y = 0; y < device.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const Span& rows = m_rowSpans[std::size_t(y)];
        if (rows.first < 0) {
            std::memset(line, 0, rowBytes);
            continue;
        }
        const bool inCornerBand = y < cornerBand || y >= device.height() - cornerBand;
        // Rows over the same cells look alike: copy the last one instead of working it out again.
        if (!inCornerBand && lastComputed >= 0) {
            const Span& previous = m_rowSpans[std::size_t(lastComputed)];
            if (previous.first == rows.first && previous.second == rows.second) {
                std::memcpy(line, canvas.constScanLine(lastComputed), rowBytes);
                continue;
            }
        }
        for (std::size_t x = 0; x < std::size_t(device.width()); ++x)
            m_pixelOpacity[x] = pixelOpacity(m_columnSpans[x], rows);
        if (inCornerBand) {
            // Clip to the rounded tile: coverage of each corner pixel by the corner's circle.
            for (int x = 0; x < device.width(); ++x)
                if (x < cornerBand || x >= device.width() - cornerBand)
                    m_pixelOpacity[std::size_t(x)] *= float(cornerCoverage(x, y, device, radius));
        }
        for (std::size_t x = 0; x < std::size_t(device.width()); ++x)
            line[x] = shades[std::size_t(m_pixelOpacity[x] * 255.0f + 0.5f)];
        lastComputed = inCornerBand ? -1 : y;
    }
}

PixelMask::PixelMask(Clock& clock, QWidget* parent) : AnimatedWidget(FrameClock::DisplayRate, parent), m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    hide(); // until it has a dissolve to show
}

void PixelMask::setStart(std::optional<QDateTime> start)
{
    m_start = std::move(start);
    followFrames();
    if (isDissolving())
        raise(); // over whatever the parent gained since
    repaintWhole();
}

void PixelMask::setDuration(double seconds)
{
    m_duration = seconds;
    followFrames();
    repaintWhole();
}

void PixelMask::repaintWhole()
{
    m_frameProgress.reset();
    update();
}

void PixelMask::advanceFrame()
{
    const std::optional<double> p = progress();
    if (!p || *p >= 1) {
        followFrames();
        return;
    }
    // The cells along the front lie scattered over most of the cover, and a region of so many
    // pieces costs more to repaint, layer by layer, than the area it would leave out: the cover
    // repaints whole, but for the rows above it that are clear already (cells only clear as the
    // dissolve goes on, and a new start repaints it all).
    const bool drawn = m_canvasProgress && *m_canvasProgress <= *p && m_cover.size() == size();
    m_frameProgress = p;
    update(drawn ? coveredPart() : rect());
}

QRect PixelMask::coveredPart() const
{
    const int top = int(std::floor(m_cover.firstCoveredRow() / devicePixelRatioF()));
    return QRect(0, top, width(), std::max(0, height() - top));
}

std::optional<double> PixelMask::progress() const
{
    if (!m_start)
        return std::nullopt;
    if (m_duration <= 0)
        return 1.0;
    return std::max(0.0, m_clock.secondsSince(*m_start) / m_duration);
}

bool PixelMask::isDissolving() const
{
    const std::optional<double> p = progress();
    return p && *p < 1;
}

void PixelMask::followFrames()
{
    // The cover exists on screen only while it dissolves: left over its tile once it has gone, it
    // would still be repainted whenever anything of the tile under it is.
    const bool dissolving = isDissolving();
    if (dissolving == isHidden()) {
        setVisible(dissolving);
        if (dissolving)
            return; // its show event comes back here once it can be seen
    }
    if (dissolving && isVisible()) {
        FrameClock::current().attach(this);
        // Leave the frame clock once the cover is gone, whether or not a frame is painted then.
        const double left = m_duration - m_clock.secondsSince(*m_start);
        m_clock.after(left, this, [this] { followFrames(); });
    } else {
        FrameClock::current().detach(this);
    }
}

void PixelMask::showEvent(QShowEvent* event)
{
    AnimatedWidget::showEvent(event);
    followFrames();
}

void PixelMask::hideEvent(QHideEvent* event)
{
    AnimatedWidget::hideEvent(event);
    followFrames();
}

bool PixelMask::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PixelMask::paintEvent(QPaintEvent* event)
{
    const std::optional<double> p = m_frameProgress ? m_frameProgress : progress();
    if (!p || *p >= 1) {
        followFrames(); // the cover is gone: off the screen
        return;
    }
    if (m_cover.size() != size()) {
        m_cover = PixelCover(size());
        m_canvasProgress.reset();
    }
    const double ratio = devicePixelRatioF();
    if (!m_canvasProgress || m_canvas.devicePixelRatio() != ratio)
        m_cover.paint(m_canvas, *p, ratio);
    else if (*m_canvasProgress != *p)
        m_cover.paintChanges(m_canvas, *p); // the few cells along the front
    m_canvasProgress = p;
    QPainter painter(this);
    drawImageOver(painter, event->region() & coveredPart(), m_canvas);
}

} // namespace zd
