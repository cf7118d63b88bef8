/*
 * Draws one sidebar row as a ChoiceButton: the section's icon, its label, and a tinted shape with
 * a glowing bar when chosen. The arrow keys emit `walk` rather than moving the focus, and gaining
 * focus emits `focused`, so the Sidebar decides both the focus and the Tab stop.
 * `mouseReleaseEvent` marks a click as made by the mouse while the base class emits `clicked`, so
 * the action learns how the row was pressed. Painting goes through a picture cache unless a focus
 * ring is showing.
 */
#include "SidebarRow.h"

#include "kit/FocusRing.h"
#include "kit/Icons.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveTheme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zd {

namespace {
// `paintRow` and `labelRect` share these paddings, so the label is measured where it is drawn.
constexpr int PadH = 12;
constexpr int PadV = 9;
constexpr int IconFrame = 22;
constexpr int Spacing = 10;

QFont labelFont()
{
    return systemFont(13, QFont::Medium, 0.4);
}
} // namespace

SidebarRow::SidebarRow(ZuveSection section, bool selected, std::function<void(PressedBy)> action, QWidget* parent)
    : ChoiceButton(parent), m_section(section)
{
    setText(sectionLabel(section));
    setAccessibleName(sectionLabel(section));
    setChosen(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] { action(m_pressedBy); });
}

void SidebarRow::keyPressEvent(QKeyEvent* event)
{
    // A key with any modifier other than the keypad one goes to the base class, so only plain
    // arrows, or arrows on the number pad, walk.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return ChoiceButton::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        emit walk(-1);
        return event->accept();
    case Qt::Key_Down:
    case Qt::Key_Right:
        emit walk(+1);
        return event->accept();
    default:
        ChoiceButton::keyPressEvent(event);
    }
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The click, if this release makes one, is emitted from inside the base class's handler.
    m_pressedBy = PressedBy::Mouse;
    ChoiceButton::mouseReleaseEvent(event);
    // Resetting after the base class returns means a later click made by Space or Enter reports
    // Keyboard.
    m_pressedBy = PressedBy::Keyboard;
}

void SidebarRow::focusInEvent(QFocusEvent* event)
{
    ChoiceButton::focusInEvent(event);
    // Emitted after the base class has taken the focus, so the Sidebar makes this row the Tab
    // stop.
    emit focused();
}

QRectF SidebarRow::labelRect() const
{
    // Between the icon and the selection bar at the right edge.
    const QRectF content = QRectF(rect()).adjusted(PadH, PadV, -PadH, -PadV);
    const double textLeft = content.left() + IconFrame + Spacing;
    // At a width of 200 the content runs from 12 to 188, so the text starts at 12 + 22 + 10 = 44
    // and is 188 − 44 − 3 − 10 = 131 wide, leaving room for the 3-pixel bar.
    return {textLeft, 0, content.right() - textLeft - 3 - Spacing, double(height())};
}

double SidebarRow::labelWidth() const
{
    return QFontMetricsF(labelFont()).horizontalAdvance(text());
}

QSize SidebarRow::sizeHint() const
{
    // The height is at least 18 + 2 × 9 = 36, even for a small font.
    const int content = std::max(QFontMetrics(labelFont()).height(), 18);
    return {200, content + 2 * PadV};
}

void SidebarRow::paintEvent(QPaintEvent* event)
{
    // The background moves under the row all the time: a row without a focus ring (which fades)
    // is copied from a picture made when it was chosen or left, or its text changed.
    const bool ring = showsFocusRing(this);
    if (ring) {
        // The ring fades away without changing the cache key, so the picture is dropped here to be
        // drawn again without the ring.
        m_picture.invalidate();
        QPainter painter(this);
        paintRow(painter, true);
        return;
    }
    // The picture is only drawn again when the chosen state or the text differs from the key it
    // was made with.
    m_picture.paint(this, event, std::pair(chosen(), text()), [this](QPainter& painter) { paintRow(painter, false); });
}

void SidebarRow::paintRow(QPainter& painter, bool ring)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool selected = chosen();
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(r, 10, 10);
        painter.fillPath(shape, withOpacity(ZuveTheme::zuveBlue(), 0.10));
    }
    if (ring)
        paintFocusRing(painter, r, 10);
    const QColor foreground = selected ? ZuveTheme::textPrimary() : ZuveTheme::textDim();
    const QRectF content = r.adjusted(PadH, PadV, -PadH, -PadV);
    QFont icon = iconFont(15);
    icon.setWeight(QFont::Medium);
    painter.setFont(icon);
    painter.setPen(foreground);
    painter.drawText(QRectF(content.left(), r.top(), IconFrame, r.height()), Qt::AlignCenter, iconLigature(sectionIcon(m_section)));
    painter.setFont(labelFont());
    painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (selected) {
        // The bar is 3 × 14, centred on the row's height, inside the right padding that
        // `labelRect` keeps clear.
        const QRectF bar(content.right() - 3, r.center().y() - 7, 3, 14);
        QRadialGradient glow(bar.center(), 9);
        glow.setColorAt(0, withOpacity(ZuveTheme::zuveBlue(), 0.55));
        glow.setColorAt(1, withOpacity(ZuveTheme::zuveBlue(), 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(bar.center(), 9, 11);
        painter.setBrush(ZuveTheme::zuveBlue());
        painter.drawRoundedRect(bar, 1.5, 1.5);
    }
}

} // namespace zd
