#include "TranscriptLine.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zd {

namespace {
// The preferred width: a terminal's line, whatever the text, so that a long line does not make the
// whole Console ask for a wide window.
constexpr int PreferredColumns = 80;
} // namespace

TranscriptLine::TranscriptLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TranscriptLine::~TranscriptLine() = default;

const QTextLayout& TranscriptLine::laidOut(int width) const
{
    if (m_layout && width == m_laidWidth && text() == m_laidText && font() == m_laidFont)
        return *m_layout;
    m_laidText = text();
    m_laidFont = font();
    m_laidWidth = width;
    // Typed line breaks stay line breaks, as QPainter::drawText keeps them.
    QString shown = m_laidText;
    shown.replace(u'\n', QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(shown, m_laidFont);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    double y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_laidHeight = int(std::ceil(y));
    return *m_layout;
}

int TranscriptLine::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    laidOut(width - margins.left() - margins.right());
    return m_laidHeight + margins.top() + margins.bottom();
}

QSize TranscriptLine::sizeHint() const
{
    // Measured at the width the line has once laid out, so that asking for the hint does not
    // lay a long text out again at another width.
    const int preferred = PreferredColumns * QFontMetrics(font()).averageCharWidth();
    return {preferred, heightForWidth(testAttribute(Qt::WA_Resized) ? width() : preferred)};
}

QSize TranscriptLine::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.maxWidth() + margins.left() + margins.right(), metrics.height() + margins.top() + margins.bottom()};
}

void TranscriptLine::paintEvent(QPaintEvent* event)
{
    const QRect inner = contentsRect();
    const Look look{text(), font(), palette().color(foregroundRole()), inner};
    m_picture.paint(this, event, look, [&](QPainter& painter) {
        painter.setPen(look.colour);
        painter.setClipRect(inner);
        laidOut(inner.width()).draw(&painter, inner.topLeft());
    });
}

} // namespace zd
