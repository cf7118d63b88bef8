#include "DisconnectVault.h"

#include "StartupText.h"
#include "VaultDrawing.h"

#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

namespace zd {

namespace {
constexpr double Spacing = 10;
constexpr double BottomMargin = 72;
// After this the iris stands still and only the rings turn; the texts are all out by then.
constexpr double Settled = 2.7;

const QFont& severedFont()
{
    return startupFont(16, 6);
}

const QFont& bytesFont()
{
    return startupFont(11, 3);
}
} // namespace

DisconnectVault::DisconnectVault(std::function<void()> onClosed, QWidget* parent)
    : CoverScreen(parent), m_onClosed(std::move(onClosed))
{
    setAccessibleName(QCoreApplication::translate("Startup", "LINK SEVERED"));
}

QStringList DisconnectVault::texts() const
{
    return vaultTexts(elapsed());
}

void DisconnectVault::showEvent(QShowEvent* event)
{
    CoverScreen::showEvent(event);
    if (event->spontaneous())
        return;
    restart();
    // Not cancelled when the vault goes sooner: the call belongs to the window that showed it.
    QObject* owner = parentWidget() ? static_cast<QObject*>(window()) : static_cast<QObject*>(this);
    std::function<void()> closed = m_onClosed;
    clock().after(ClosedAfter, owner, std::move(closed));
}

void DisconnectVault::advanceFrame()
{
    if (elapsed() <= Settled)
        update();
    else
        update(vaultDrawingBounds(size()).toAlignedRect());
}

void DisconnectVault::paintEvent(QPaintEvent* event)
{
    const double e = elapsed();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), Qt::black);
    drawVault(painter, size(), vaultProgress(e), e);

    // The stack of texts fills from the bottom; "0 BYTES LEFT THE ROOM" keeps 72 clear below it.
    // Until it is there, "LINK SEVERED" is the stack's last line and sits on the bottom edge.
    const QStringList shown = vaultTexts(e);
    double bottom = height();
    if (shown.size() > 1) {
        bottom -= BottomMargin;
        drawCentredLine(painter, width() / 2.0, bottom - lineHeight(bytesFont()), shown[1], bytesFont(), withOpacity(Zuve::ok(), 0.85));
        bottom -= lineHeight(bytesFont()) + Spacing;
    }
    if (!shown.isEmpty())
        drawCentredLine(painter, width() / 2.0, bottom - lineHeight(severedFont()), shown[0], severedFont(), Zuve::danger());
}

} // namespace zd
