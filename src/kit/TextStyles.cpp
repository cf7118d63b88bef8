/*
 * Builds the kit's text styles on systemFont and applies one, with a colour, to a QLabel.
 * setStyledText forces plain text, so markup shows as written, then sets the font, the text
 * (upper-cased when the style asks) and the colour.
 */
#include "TextStyles.h"

#include "ZuveFonts.h"

#include <QLabel>

namespace zd {

TextStyle zuveSectionTitle()
{
    return {systemFont(18, QFont::DemiBold, 1.2), true};
}

TextStyle zuveLabel(double size)
{
    return {systemFont(size, QFont::Medium, 1.4), true};
}

TextStyle zuveBody(double size)
{
    return {systemFont(size, QFont::Normal, 0.2), false};
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // The palette is copied, changed and set back whole, since palette() cannot be edited in
    // place.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    // A label inside a button paints with the button's text role.
    palette.setColor(QPalette::ButtonText, colour);
    label->setPalette(palette);
}

void setStyledText(QLabel* label, const QString& text, const TextStyle& style, const QColor& colour)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font);
    label->setText(style.apply(text));
    setTextColour(label, colour);
}

} // namespace zd
