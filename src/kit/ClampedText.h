#pragma once

#include "PaintCache.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace zd {

// How many lines `text` takes in `font` wrapped to `width`, breaking at words where it can.
int wrappedLineCount(const QString& text, const QFont& font, double width);

// `text` cut so that it fits in `maxLines` lines of `width` when wrapped: at its head (the start
// is replaced by "…", the end stays visible) or at its tail (the end is replaced by "…").
QString elideHead(const QString& text, const QFont& font, double width, int maxLines);
QString elideTail(const QString& text, const QFont& font, double width, int maxLines);

// Plain text wrapped to the widget's width in at most `maxLines` lines, shortened with "…" at the
// head or the tail (`mode`) when it needs more. A shortened text shows the whole of it as a
// tooltip; the accessible name is always the whole text. Control characters (line breaks, escapes,
// direction overrides, which a peer's name may hold) are shown as visible marks, never obeyed. It
// lays out and paints the lines itself, so what it shows is exactly what elideHead / elideTail
// measured. It asks for the height of the lines it needs at the width it is given.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    ClampedText(int maxLines, Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    // What is painted, "…" included.
    const QString& shownText() const { return m_shown; }
    int shownLines() const;
    void setColour(const QColor& colour);
    const QColor& colour() const { return m_colour; }

    // As high as the lines it needs at its present width, up to `maxLines`.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void shorten();
    QString shortened(double width) const;

    int m_maxLines;
    Qt::TextElideMode m_mode;
    QString m_fullText;
    QString m_shown;
    int m_lines = 1;
    QColor m_colour = Qt::white;
    // Laid out and drawn when the text, its colour or the size change: the background moving under
    // the text repaints it often.
    PaintCache m_picture;
};

} // namespace zd
