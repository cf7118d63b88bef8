#include "NewsTile.h"

#include "LivePalette.h"
#include "TileChart.h"
#include "TileGlow.h"

#include "kit/RegionBlit.h"
#include "kit/ClampedText.h"
#include "kit/CornerTicks.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace zd {

namespace {
constexpr double Inset = 13;

} // namespace

// Its live dot pulses once in two seconds and a headline fades in over a third of one: at the
// background's 30 frames a second they look the same, and a settled dashboard then has nothing to
// draw on every other display frame.
NewsTile::NewsTile(QWidget* parent) : LiveTile(LivePalette::NEWS(), parent, TileChartRate)
{
    setAccessibleName(QCoreApplication::translate("Live", "LATEST NEWS"));
    if (glow())
        glow()->setLook(0.22, 12);
}

int NewsTile::currentIndex() const
{
    return newsIndex(referenceNow(), int(newsItems().size()));
}

void NewsTile::resizeEvent(QResizeEvent* event)
{
    LiveTile::resizeEvent(event);
    m_face = QImage();
}

void NewsTile::drawFace(int index)
{
    const NewsItem& item = newsItems().at(index);
    setAccessibleDescription(item.headline);
    m_faceIndex = index;
    clearCanvas(m_face, size());
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& accent = this->accent();
    const QPainterPath tile = shape(size());
    painter.fillPath(tile, rgb(0.05, 0.03, 0.03, 0.34));
    painter.setPen(QPen(withOpacity(accent, 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape(QSizeF(size()) - QSizeF(1, 1)).translated(0.5, 0.5));
    const double textWidth = width() - 2 * Inset;

    // Header: the badge and the tile's name.
    const QFont badgeFont = namedFont(ZuveFonts::SemiBold, 8, 1.5);
    const QFontMetricsF badgeMetrics(badgeFont);
    const QString badge = QCoreApplication::translate("Live", "BREAKING");
    const QRectF badgeRect(Inset, Inset, badgeMetrics.horizontalAdvance(badge) + 14, badgeMetrics.height() + 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, 0.9));
    painter.drawRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
    painter.setFont(namedFont(ZuveFonts::SemiBold, 9, 2));
    painter.setPen(accent);
    painter.drawText(QRectF(badgeRect.right() + 8, badgeRect.top(), textWidth, badgeRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QCoreApplication::translate("Live", "LATEST NEWS"));

    // The headline, at most three lines; a longer one ends in an ellipsis.
    const double headlineTop = badgeRect.bottom() + 8;
    painter.setFont(systemFont(13, QFont::DemiBold));
    painter.setPen(rgb(1, 1, 1, 0.95));
    const double lineHeight = QFontMetricsF(painter.font()).lineSpacing();
    painter.drawText(QRectF(Inset, headlineTop, textWidth, 3 * lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     elideTail(item.headline, painter.font(), textWidth, 3));

    // Footer at the foot of the tile: the source and one dot per item.
    const double footerHeight = QFontMetricsF(systemFont(10)).height();
    const double footerTop = height() - Inset - footerHeight;
    const int count = int(newsItems().size());
    const double dotsWidth = count * 5 + (count - 1) * 4;
    painter.setFont(systemFont(10));
    painter.setPen(rgb(1, 1, 1, 0.5));
    painter.drawText(QRectF(Inset, footerTop, textWidth - dotsWidth - 8, footerHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.source);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        painter.setBrush(i == index ? accent : rgb(1, 1, 1, 0.22));
        painter.drawEllipse(QRectF(width() - Inset - dotsWidth + i * 9, footerTop + footerHeight / 2 - 2.5, 5, 5));
    }
    drawCornerTicks(painter, size(), accent);
}

QRectF NewsTile::dotRect() const
{
    const QFontMetricsF badgeMetrics(namedFont(ZuveFonts::SemiBold, 8, 1.5));
    return QRectF(width() - Inset - 6, Inset + (badgeMetrics.height() + 6) / 2 - 3, 6, 6);
}

QRegion NewsTile::changingRegion() const
{
    if (m_face.isNull() || currentIndex() != m_faceIndex || referenceNow() - m_changedAt < FadeSeconds + 0.05)
        return rect();
    return dotRect().adjusted(-1, -1, 1, 1).toAlignedRect();
}

void NewsTile::paintEvent(QPaintEvent* event)
{
    const double t = referenceNow();
    const int index = newsIndex(t, int(newsItems().size()));
    if (m_face.isNull() || index != m_faceIndex) {
        // A new item fades in over the old one; the first one simply appears.
        m_previousFace = m_faceIndex >= 0 && size() == m_face.deviceIndependentSize().toSize() ? m_face : QImage();
        // The fade runs from the moment the item changed, whenever this frame came.
        m_changedAt = std::trunc(t / NewsItemSeconds) * NewsItemSeconds;
        drawFace(index);
    }
    QPainter painter(this);
    const double fade = std::clamp((t - m_changedAt) / FadeSeconds, 0.0, 1.0);
    if (fade < 1 && !m_previousFace.isNull()) {
        painter.setOpacity(1 - fade);
        drawImageOver(painter, event->region(), m_previousFace);
        painter.setOpacity(fade);
    } else {
        m_previousFace = QImage();
    }
    drawImageOver(painter, event->region(), m_face);
    painter.setOpacity(1);
    painter.setClipRegion(event->region());
    // The live dot at the header's end.
    const double pulse = 0.4 + 0.6 * (0.5 + 0.5 * std::sin(3 * t));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent(), pulse));
    painter.drawEllipse(dotRect());
}

} // namespace zd
