/*
 * Keeps the whole text aside and shows an elided copy of it, recomputed whenever the text, the
 * width or the font changes. The size hint asks for the whole text's width, while the minimum size
 * hint allows any width.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace zd {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : TextLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    // An empty text still goes through, so even a first call with an empty string elides and
    // updates the geometry.
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_fullText) + 2, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    TextLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    TextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    setText(QFontMetrics(font()).elidedText(m_fullText, m_mode, std::max(0, width())));
}

} // namespace zd
