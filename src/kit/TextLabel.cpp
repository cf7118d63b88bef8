#include "TextLabel.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace zd {

TextLabel::TextLabel(QWidget* parent) : QLabel(parent) {}

TextLabel::TextLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool TextLabel::keepsPicture() const
{
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    const bool selectable = textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A buddy's mnemonic is underlined as the style's hint says at the time.
    const bool mnemonic = buddy() && text().contains(u'&');
    return plain && !selectable && !mnemonic && pixmap().isNull() && !movie();
}

void TextLabel::drawText(QPainter& painter)
{
    // As QLabel draws plain text: its frame, then the text by the style, within the contents
    // less the margin and the indent, in the text's own direction. A painter on a picture starts
    // from the application's font and direction, where one on the widget starts from the widget's.
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    drawFrame(&painter);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment() | Qt::Alignment(wordWrap() ? Qt::TextWordWrap : 0));
    int indent = this->indent();
    if (indent < 0 && frameWidth() > 0)
        indent = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    const int flags = int(align) | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(), foregroundRole());
}

TextLabel::Look TextLabel::look() const
{
    // The colour QLabel's style draws the text in: the palette's for the label's state.
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    return {text(), font(), palette().color(group, foregroundRole()), isEnabled(), int(alignment()), wordWrap(), margin(), indent(),
            contentsRect(), frameStyle(), layoutDirection()};
}

void TextLabel::paintEvent(QPaintEvent* event)
{
    if (!keepsPicture()) {
        QLabel::paintEvent(event);
        return;
    }
    m_picture.paint(this, event, look(), [this](QPainter& painter) { drawText(painter); });
}

} // namespace zd
