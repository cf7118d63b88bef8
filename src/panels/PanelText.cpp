/*
 * Holds the shared text helpers for the panels. styledLabel makes each label, and titleOverDetail
 * stacks two of them in a new, unparented layout that the caller must add somewhere. The labels
 * inside it are parented to `parent` directly.
 */
#include "PanelText.h"

#include "kit/TextLabel.h"
#include "kit/ZuveTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zd {

TextStyle labelAsWritten(double size)
{
    return {zuveLabel(size).font, false};
}

QLabel* styledLabel(const QString& text, const TextStyle& style, const QColor& colour, QWidget* parent)
{
    auto* label = new TextLabel(parent);
    setStyledText(label, text, style, colour);
    return label;
}

QVBoxLayout* titleOverDetail(const QString& title, const TextStyle& titleStyle, const QString& detail, QWidget* parent)
{
    auto* stack = new QVBoxLayout;
    stack->setSpacing(3);
    stack->addWidget(styledLabel(title, titleStyle, ZuveTheme::textPrimary(), parent));
    QLabel* below = styledLabel(detail, zuveBody(11), ZuveTheme::textDim(), parent);
    below->setWordWrap(true);
    stack->addWidget(below);
    return stack;
}

} // namespace zd
