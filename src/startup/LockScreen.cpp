/*
 * Draws the lock screen as a dark fill, the animated background from drawLock, and a centred stack
 * of padlock symbol, title, notice and unlock button. stackHeight sums the parts of the stack so
 * that stackTop can centre it. paintEvent walks y down by the same sums, and resizeEvent places
 * the button at the bottom of the stack, so the painted texts and the button widget line up only
 * while these three agree. advanceFrame repaints just the background's rectangle on each frame.
 */
#include "LockScreen.h"

#include "LockDrawing.h"
#include "StartupText.h"

#include "kit/Icons.h"
#include "kit/Shadow.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double Symbol = 44;
constexpr double Spacing = 16;
constexpr double ButtonMargin = 12;
constexpr int ButtonHeight = 48;

const QFont& titleFont()
{
    return startupFont(30, 10);
}

const QFont& noticeFont()
{
    return startupFont(12, 3);
}

// The stack holds the symbol, the title line, the notice line, one more Spacing plus ButtonMargin,
// and then the button's full height.
double stackHeight()
{
    return Symbol + Spacing + lineHeight(titleFont()) + Spacing + lineHeight(noticeFont()) + Spacing + ButtonMargin
           + ButtonHeight;
}

ButtonStyle unlockStyle()
{
    ButtonStyle style;
    style.font = namedFont(ZuveFonts::SemiBold, 13, 3);
    style.symbol = QStringLiteral("lock.open.fill");
    style.symbolSize = 16;
    style.stroke = withOpacity(Zuve::danger(), 0.7);
    style.strokeWidth = 1.5;
    style.material = true;
    style.padding = 26;
    style.height = ButtonHeight;
    return style;
}

} // namespace

LockScreen::LockScreen(std::function<void()> onUnlock, QWidget* parent)
    : CoverScreen(parent), m_unlock(new ZuveButton(QCoreApplication::translate("Startup", "UNLOCK & RESUME"), unlockStyle(), this))
{
    setAccessibleName(QCoreApplication::translate("Startup", "SECURED"));
    setAccessibleDescription(QCoreApplication::translate("Startup", "MICROPHONE & SPEAKER OFF · NOTHING IS HEARD"));
    // The callback is moved into the lambda and runs on every click.
    connect(m_unlock, &QAbstractButton::clicked, this, [onUnlock = std::move(onUnlock)] { onUnlock(); });
}

double LockScreen::stackTop(QSizeF size)
{
    // Rounding puts the stack on whole pixels, e.g. a 700 px window with a 251.3 px stack gives
    // round(224.35) = 224. A window shorter than the stack gives a negative top, and the stack is
    // cut off at both ends.
    return std::round((size.height() - stackHeight()) / 2);
}

void LockScreen::resizeEvent(QResizeEvent* event)
{
    CoverScreen::resizeEvent(event);
    const QSize button = m_unlock->sizeHint();
    // The button's top is ButtonHeight above the bottom of the stack, and it is centred across the
    // width at its size hint.
    m_unlock->setGeometry((width() - button.width()) / 2, int(stackTop(size()) + stackHeight()) - ButtonHeight,
                          button.width(), button.height());
}

void LockScreen::advanceFrame()
{
    // Only the background's area is invalidated, and paintEvent clips to it, so the texts are
    // redrawn only where they overlap that area.
    update(lockDrawingBounds(size()).toAlignedRect());
}

void LockScreen::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The fill comes first because drawLock paints over it.
    painter.fillRect(rect(), rgb(0.04, 0.012, 0.02));
    drawLock(painter, size(), elapsed());

    double y = stackTop(size());
    const QRectF symbol((width() - Symbol) / 2, y, Symbol, Symbol);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow follows the padlock's body, which fills about three quarters of the symbol.
    paintShadow(painter, symbol.adjusted(Symbol * 0.16, Symbol * 0.1, -Symbol * 0.16, -Symbol * 0.1),
                ShadowStyle{withOpacity(Zuve::danger(), 0.6), 22, {}, 6});
    drawIcon(painter, symbol, QStringLiteral("lock.fill"), Symbol, Zuve::danger());
    y += Symbol + Spacing;
    drawCentredLine(painter, width() / 2.0, y, QCoreApplication::translate("Startup", "SECURED"), titleFont(), Qt::white);
    y += lineHeight(titleFont()) + Spacing;
    drawCentredLine(painter, width() / 2.0, y, QCoreApplication::translate("Startup", "MICROPHONE & SPEAKER OFF · NOTHING IS HEARD"), noticeFont(),
                withOpacity(Zuve::ember(), 0.75));
}

} // namespace zd
