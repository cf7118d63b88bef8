#include "MindTile.h"

#include "LivePalette.h"
#include "TileChart.h"
#include "TileGlow.h"

#include "kit/CornerTicks.h"
#include "kit/PoolThreadPainting.h"
#include "kit/RegionBlit.h"
#include "kit/Easing.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>

#include <cmath>

namespace zd {

namespace {
QString title()
{
    return QCoreApplication::translate("Live", "THE MIND — LIVE CONVERSATION");
}
// Where the lines may begin: below the title.
constexpr double LinesTop = 34;

// `top` laid over `under`, as one colour: what a fill of each in turn leaves where both cover.
QColor over(const QColor& top, const QColor& under)
{
    const double a = top.alphaF() + under.alphaF() * (1 - top.alphaF());
    if (a <= 0)
        return Qt::transparent;
    const auto channel = [&](double t, double u) { return (t * top.alphaF() + u * under.alphaF() * (1 - top.alphaF())) / a; };
    return QColor::fromRgbF(float(channel(top.redF(), under.redF())), float(channel(top.greenF(), under.greenF())),
                            float(channel(top.blueF(), under.blueF())), float(a));
}

// Lays out `line` to `width`, wrapping as a text view does; returns the layout's height.
double layOut(QTextLayout& layout, double width)
{
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}
} // namespace

// The look eases over most of a second between the feed's ticks: the background's 30 frames a
// second show it as smoothly as the display's 60.
MindTile::MindTile(QWidget* parent) : LiveTile(LivePalette::EMBER(), parent, TileChartRate)
{
    setAccessibleName(title());
    m_energy.from = m_energy.to = 0.45;
}

void MindTile::setLines(QList<MindLine> lines)
{
    m_lines = std::move(lines);
    m_laidOutLines.clear();
    m_textScale = 0; // the text is drawn again
    m_faceLook.reset();
    update();
}

void MindTile::setEnergy(const EasedLevel& energy)
{
    m_energy = energy;
    followGlow();
}

void MindTile::setHardened(bool hardened)
{
    m_hardened = hardened;
    m_hardenedSince = clock().now();
    followGlow();
    update();
}

void MindTile::advanceFrame()
{
    followGlow();
    LiveTile::advanceFrame();
}

void MindTile::followGlow()
{
    // The glow grows with the tile.
    const Look look = lookAt(clock().now());
    if (glow())
        glow()->setLook(look.glowOpacity, look.glowRadius,
                        tileTransform(paintedScale(look)).mapRect(QRectF(QPointF(0, 0), tileRect().size())).toRect());
}

MindTile::Look MindTile::lookAt(const QDateTime& now) const
{
    const double e = std::clamp(m_energy.at(now), 0.0, 1.0);
    const double solid = m_hardened ? easedProgress(double(m_hardenedSince.msecsTo(now)) / 1000.0, HardenSeconds) : 0.0;
    const auto mix = [solid](double soft, double hard) { return soft + (hard - soft) * solid; };
    Look look{};
    look.energy = e;
    look.opacity = mix(0.24 + 0.12 * e, 0.55 + 0.3 * e);
    look.fillOpacity = mix(0.08, 0.3);
    look.borderOpacity = 0.18 + 0.42 * e;
    look.glowOpacity = (0.12 + 0.24 * e) * look.opacity;
    look.glowRadius = 13 + 11 * e;
    look.scale = 1 + Growth * e;
    return look;
}

QMargins MindTile::bleed(QSize home) const
{
    // Half the growth on each side, and a pixel for the antialiased border.
    const int x = int(std::ceil(home.width() * Growth / 2)) + 1;
    const int y = int(std::ceil(home.height() * Growth / 2)) + 1;
    return {x, y, x, y};
}

double MindTile::paintedScale(const Look& look) const
{
    return 1 + 2 * paintedGrowth(look) / std::max(1, tileRect().width());
}

double MindTile::paintedGrowth(const Look& look) const
{
    const double width = std::max(1, tileRect().width());
    return std::round((look.scale - 1) * width / 2 * 4) / 4;
}

double MindTile::textScale(const Look& look) const
{
    // From the outline's growth, so that one outline always comes with the same text.
    return 1 + 2 * std::round(paintedGrowth(look)) / std::max(1, tileRect().width());
}

QTransform MindTile::tileTransform(double scale) const
{
    const QRectF tile = tileRect();
    const QPointF centre = tile.center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(tile.left() - centre.x(), tile.top() - centre.y());
    return transform;
}

QPointF MindTile::floatOffset(double t) const
{
    return {1.1 * std::cos(0.4 * t), 1.4 * std::sin(0.55 * t)};
}

bool MindTile::sameLook(const Look& a, const Look& b) const
{
    // Looks within two steps of 8-bit colour of each other draw the same face to the eye, and a
    // face redrawn for less repaints the whole tile, and all under it, for nothing. The title,
    // the brightest of what the energy changes, moves by at most 0.73 of its colour for a whole
    // unit of energy. (The glow follows the look on its own.)
    constexpr double OpacityStep = 2.0 / 256;
    constexpr double EnergyStep = OpacityStep / 0.73;
    return std::abs(a.opacity - b.opacity) < OpacityStep && std::abs(a.fillOpacity - b.fillOpacity) < OpacityStep
           && std::abs(a.borderOpacity - b.borderOpacity) < OpacityStep && std::abs(a.energy - b.energy) < EnergyStep
           && paintedScale(a) == paintedScale(b);
}

QRegion MindTile::changingRegion() const
{
    if (!m_painted)
        return rect();
    return sameLook(lookAt(clock().now()), *m_painted) ? QRegion() : rect();
}

void MindTile::resizeEvent(QResizeEvent* event)
{
    LiveTile::resizeEvent(event);
    m_textScale = 0; // the text is drawn again
    m_faceLook.reset();
    followGlow();
}

const MindTile::LaidOutLine& MindTile::laidOutLine(qsizetype index, double width)
{
    if (m_laidOutWidth != width || m_laidOutLines.size() != size_t(m_lines.size())) {
        m_laidOutLines.clear();
        m_laidOutLines.resize(size_t(m_lines.size()));
        m_laidOutWidth = width;
    }
    LaidOutLine& laidOut = m_laidOutLines[size_t(index)];
    if (laidOut.layout)
        return laidOut;
    const MindLine& line = m_lines[index];
    QFont font = monoFont(13);
    font.setItalic(line.demo);
    laidOut.layout = std::make_unique<QTextLayout>(line.prefix + line.text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laidOut.layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat prefixFormat;
    prefixFormat.setForeground(line.prefixColour);
    QTextCharFormat textFormat;
    textFormat.setForeground(line.demo ? rgb(1, 1, 1, 0.55) : rgb(1, 1, 1, 0.78));
    if (!line.prefix.isEmpty())
        formats.append({0, int(line.prefix.size()), prefixFormat});
    formats.append({int(line.prefix.size()), int(line.text.size()), textFormat});
    laidOut.layout->setFormats(formats);
    laidOut.height = layOut(*laidOut.layout, width);
    return laidOut;
}

void MindTile::drawText(double scale)
{
    m_textScale = scale;
    const QTransform transform = tileTransform(scale);
    const QSize tile = tileRect().size();
    {
        // A layer just the title's size (and a little more, for glyphs that reach past it).
        const QFont font = namedFont(ZuveFonts::SemiBold, 11, 2.4);
        const QRectF box(14, 14, tile.width() - 28, 20);
        constexpr int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        m_titleArea = transform.mapRect(QFontMetricsF(font).boundingRect(box, Flags, title())).toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
        clearCanvas(m_titleLayer, m_titleArea.size());
        QPainter painter(&m_titleLayer);
        painter.setTransform(transform * QTransform::fromTranslate(-m_titleArea.x(), -m_titleArea.y()));
        painter.setFont(font);
        painter.setPen(accent());
        painter.drawText(box, Flags, title());
    }
    // Newest at the bottom. Older lines that would reach under the title are left out whole
    // rather than cut, so the title stays readable.
    const double width = std::max(1, tile.width() - 32);
    double bottom = tile.height() - 14;
    std::vector<std::pair<const QTextLayout*, QPointF>> shown;
    QRectF inked; // where their letters lie: the layer is that size, and laid over that alone
    for (qsizetype i = m_lines.size() - 1; i >= 0 && bottom > LinesTop; --i) {
        const LaidOutLine& line = laidOutLine(i, width);
        if (bottom - line.height < LinesTop)
            break;
        bottom -= line.height;
        const QPointF at(16, bottom);
        shown.emplace_back(line.layout.get(), at);
        for (int row = 0; row < line.layout->lineCount(); ++row)
            inked |= line.layout->lineAt(row).naturalTextRect().translated(at);
        bottom -= 7;
    }
    m_linesArea = transform.mapRect(inked).toAlignedRect().adjusted(-3, -3, 3, 3) & rect();
    clearCanvas(m_linesLayer, m_linesArea.size());
    if (m_linesArea.isEmpty())
        return;
    QPainter painter(&m_linesLayer);
    // Laid out at the tile's own size and drawn through the scale, so the glyphs stay sharp.
    painter.setTransform(transform * QTransform::fromTranslate(-m_linesArea.x(), -m_linesArea.y()));
    for (const auto& [layout, at] : shown)
        layout->draw(&painter, at);
}

QRect MindTile::solidArea() const
{
    // The tile only grows from its home size, so its home, short of the corners' curve, is always
    // inside it.
    const int corner = int(std::ceil(Corner)) + 1;
    return tileRect().adjusted(2, corner, -2, -corner);
}

void MindTile::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintArea(painter, event->region());
}

void MindTile::paintArea(QPainter& painter, const QRegion& region)
{
    const Look look = lookAt(clock().now());
    m_painted = look;
    if (!m_faceLook || !sameLook(look, *m_faceLook))
        drawFace(look);
    drawImageOver(painter, region, m_face);
}

void MindTile::drawFace(const Look& look)
{
    const double scale = paintedScale(look);
    if (m_textScale != textScale(look))
        drawText(textScale(look));
    m_faceLook = look;
    const QTransform transform = tileTransform(scale);
    const QSize size = tileRect().size();
    const QColor& accent = this->accent();
    // The fill below writes the tile's straight middle whole, so only the rest is cleared: the
    // face is redrawn for every step of an easing look, and a clear and a blend of every pixel
    // were half of it.
    const double ratio = devicePixelRatioF();
    const QRectF grown = transform.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const double curve = Corner * scale;
    const QRect middle(QPoint(int(std::ceil(grown.left() * ratio)), int(std::ceil((grown.top() + curve) * ratio))),
                       QPoint(int(std::floor(grown.right() * ratio)) - 1, int(std::floor((grown.bottom() - curve) * ratio)) - 1));
    clearCanvasAround(m_face, this->size(), middle);
    // Filled shapes as large as the tile: one handoff to the pool rather than one for each.
    paintOnPoolThread([&] {
        QPainter painter(&m_face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(look.opacity);
        // The layer is already drawn through the scale, pixel for pixel.
        const QPainterPath tile = transform.map(shape(size));
        // The tint and the dark fill over it, as one colour: one antialiased fill of the whole
        // tile rather than two.
        painter.save();
        painter.setOpacity(1);
        // Onto a cleared canvas, or over the middle, which it covers whole: the same pixels as a
        // blend, without reading those under them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(tile, over(withOpacity(rgb(0.03, 0.027, 0.05), look.fillOpacity * look.opacity),
                                    withOpacity(accent, (0.03 + 0.06 * look.energy) * look.opacity)));
        painter.restore();
        painter.save();
        // The lines keep clear of the corners (they begin 16 points in), so the band between the
        // corners' curves clips them as the tile's outline would, and costs a rectangle, not a
        // mask of the outline laid under the whole layer.
        painter.setClipRect(transform.mapRect(QRectF(Corner, 0, size.width() - 2 * Corner, size.height())));
        if (!m_linesArea.isEmpty())
            painter.drawImage(m_linesArea.topLeft(), m_linesLayer);
        painter.setOpacity(look.opacity * (0.5 + 0.5 * look.energy));
        painter.drawImage(m_titleArea.topLeft(), m_titleLayer);
        painter.restore();
        // The rest is drawn through the scale as vectors.
        painter.setTransform(transform, true);
        painter.setPen(QPen(withOpacity(accent, look.borderOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape(QSizeF(size) - QSizeF(1, 1)).translated(0.5, 0.5));
        drawCornerTicks(painter, size, accent);
    });
}

} // namespace zd
