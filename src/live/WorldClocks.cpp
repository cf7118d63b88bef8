/*
 * Builds a fixed-size row of city clock cells, all refreshed together once a second. WorldClocks
 * reads the Clock once per tick and hands that same instant to every cell, so no two cells can
 * show different seconds. Each cell keeps the instant, formats it in its own zone on demand, and
 * repaints through its paint cache. The row's size comes only from arrange(): how many cells show,
 * how wide each is and how far apart they are. Hidden cells keep being ticked.
 */
#include "WorldClocks.h"

#include "DotTime.h"

#include "core/Clock.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>

namespace zd {

namespace {
// Made once, on first use, and shared by every cell's border and digits.
const QColor& ember()
{
    static const QColor colour = rgb(1.0, 0.69, 0.28);
    return colour;
}
} // namespace

QString clockCellTime(const QString& timeZone, const QDateTime& now)
{
    // A name Qt does not know, such as an empty or misspelled one, gives an invalid zone, and the
    // cell then shows the system's local time.
    QTimeZone zone(timeZone.toUtf8());
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();
    return now.toTimeZone(zone).toString(QStringLiteral("HH:mm:ss"));
}

ClockCell::ClockCell(QString city, QString timeZone, QDateTime now, QWidget* parent)
    : QWidget(parent), m_city(std::move(city)), m_timeZone(std::move(timeZone)), m_now(std::move(now))
{
    setFixedSize(Width, Height);
    setAccessibleName(m_city);
}

void ClockCell::setNow(const QDateTime& now)
{
    m_now = now;
    setAccessibleDescription(timeText());
    // Without this the cache would keep copying the previous second's picture.
    m_cache.invalidate();
    update();
}

void ClockCell::paintEvent(QPaintEvent* event)
{
    // Drawn once a second; the background's frames under the header copy the picture.
    m_cache.paint(this, event, [this](QPainter& painter) { paintFace(painter); });
}

void ClockCell::paintFace(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, rgb(0.03, 0.028, 0.05, 0.55));
    painter.setPen(QPen(withOpacity(ember(), 0.32), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    // The city over the digits, the pair centred with 4 points between them.
    const QFont font = namedFont(ZuveFonts::SemiBold, 7, 1.3);
    const QFontMetricsF metrics(font);
    const double labelHeight = metrics.height();
    // Centres the label, the 4-point gap and the 15-point digits as one block: a 10-point label in
    // the 44-point cell gives top = (44 - 29) / 2 = 7.5.
    const double top = (height() - (labelHeight + 4 + 15)) / 2;
    painter.setFont(font);
    painter.setPen(rgb(0.35, 0.82, 1.0, 0.8));
    painter.drawText(QRectF(0, top, width(), labelHeight), Qt::AlignCenter, m_city);
    // Centres the 96-point-wide digit box, 9 points in from a 114-point cell, just under the
    // label.
    painter.translate((width() - 96) / 2.0, top + labelHeight + 4);
    drawDotTime(painter, QSizeF(96, 15), timeText(), ember());
}

WorldClocks::WorldClocks(QList<ClockZone> zones, Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    // One reading of the clock is shared by all the cells.
    const QDateTime now = m_clock.now();
    for (const ClockZone& zone : zones)
        m_cells.append(new ClockCell(zone.city, zone.timeZone, now, this));
    // Every cell counts as shown until arrange() says otherwise; the arrange() call below clamps
    // it anyway.
    m_count = int(m_cells.size());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    arrange(m_count, m_cellWidth, m_spacing);
    // tick() schedules the next one itself, so this first call starts a chain that runs a second
    // at a time.
    m_clock.after(1.0, this, [this] { tick(); });
}

void WorldClocks::arrange(int count, int cellWidth, int spacing)
{
    // A count past the number of cells shows them all; a negative one shows none. With 3 cells, a
    // count of 5 shows 3.
    m_count = std::clamp(count, 0, int(m_cells.size()));
    m_cellWidth = cellWidth;
    m_spacing = spacing;
    // Every cell is placed, hidden ones too, so showing more later needs no second layout pass.
    int x = 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        ClockCell* cell = m_cells[i];
        cell->setFixedSize(m_cellWidth, ClockCell::Height);
        cell->move(x, 0);
        cell->setVisible(i < m_count);
        x += m_cellWidth + m_spacing;
    }
    // Fixing the size stops a parent layout from stretching the row; updateGeometry lets that
    // layout see the new size.
    setFixedSize(sizeHint());
    updateGeometry();
}

QSize WorldClocks::sizeHint() const
{
    // Three cells 114 wide with spacing 8 give 3 × 114 + 2 × 8 = 358. No cells shown gives width
    // 0.
    return {m_count > 0 ? m_count * m_cellWidth + (m_count - 1) * m_spacing : 0, ClockCell::Height};
}

QSize WorldClocks::minimumSizeHint() const
{
    // The row never asks to be smaller than it is arranged; it only shrinks through arrange().
    return sizeHint();
}

void WorldClocks::tick()
{
    const QDateTime now = m_clock.now();
    for (ClockCell* cell : m_cells)
        cell->setNow(now);
    m_clock.after(1.0, this, [this] { tick(); });
}

} // namespace zd
