#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

namespace zd {

// A text style: the font, its tracking, and whether the text is shown in upper case. The caller
// chooses the colour.
struct TextStyle {
    QFont font;
    bool upperCase = false;

    QString apply(const QString& text) const { return upperCase ? text.toUpper() : text; }
};

TextStyle zuveSectionTitle();
TextStyle zuveLabel(double size);
TextStyle zuveBody(double size);

// Shows `text` in `label` with `style` and `colour`, always as plain text.
void setStyledText(QLabel* label, const QString& text, const TextStyle& style, const QColor& colour);
// Sets a label's text colour (its palette's text roles, whatever widget it sits in).
void setTextColour(QLabel* label, const QColor& colour);

} // namespace zd
