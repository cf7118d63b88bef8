/*
 * Draws a capsule button by hand. setLook sets its label, symbol, lit state and enabled state.
 * sizeHint and paintEvent measure symbol, gap and label the same way, so the content sits centred.
 * Lit, it draws in the live green; unlit, in faint white inside a dim green outline.
 */
#include "BackupButton.h"

#include "LivePalette.h"

#include "kit/ButtonKeys.h"
#include "kit/FocusRing.h"
#include "kit/Icons.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double SymbolSize = 14;
constexpr double Gap = 8;
constexpr int Padding = 18;
constexpr int Height = 42;

QFont labelFont()
{
    return namedFont(ZuveFonts::SemiBold, 12, 2);
}
} // namespace

BackupButton::BackupButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BackupButton::setLook(const QString& text, const QString& symbol, bool connected, bool enabled)
{
    // Only a new label changes the size hint, so only then is the layout asked to recompute.
    if (text != this->text()) {
        setText(text);
        setAccessibleName(text);
        updateGeometry();
    }
    m_symbol = symbol;
    m_lit = connected;
    setEnabled(enabled);
    update();
}

QSize BackupButton::sizeHint() const
{
    const double width = QFontMetricsF(labelFont()).horizontalAdvance(text()) + SymbolSize + Gap;
    // For example, a 100-point label gives 100 + 14 + 8 = 122, plus 36 of padding: 158 wide and 42
    // tall.
    return {int(std::ceil(width)) + 2 * Padding, Height};
}

void BackupButton::keyPressEvent(QKeyEvent* event)
{
    // Keys that pressOnEnter does not take go on to the usual button handling.
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void BackupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& green = LivePalette::OKGREEN();
    // The half-pixel inset puts the 1-point outline on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double corner = r.height() / 2;
    QColor fill = withOpacity(m_lit ? green : QColor(Qt::white), 0.12);
    if (isDown())
        fill = withOpacity(fill, 1.8);
    painter.setBrush(fill);
    painter.setPen(QPen(withOpacity(green, m_lit ? 0.5 : 0.2), 1));
    painter.drawRoundedRect(r, corner, corner);
    if (hasFocus())
        paintFocusRing(painter, r, corner);

    const QColor foreground = m_lit ? green : rgb(1, 1, 1, 0.4);
    const QFont font = labelFont();
    const double content = QFontMetricsF(font).horizontalAdvance(text()) + SymbolSize + Gap;
    // Symbol, gap and label are centred as one block, measured as in sizeHint.
    double x = (width() - content) / 2;
    drawIcon(painter, QRectF(x, 0, SymbolSize, height()), m_symbol, SymbolSize, foreground);
    x += SymbolSize + Gap;
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zd
