#pragma once

#include "kit/PaintCache.h"

#include <QLabel>

#include <memory>

class QTextLayout;

namespace zd {

// One line of the Console's transcript. It is a QLabel for what it tells assistive technology, but
// it lays out and paints its text itself: QLabel breaks lines only between words, so one word wider
// than the tile (a long token, a pasted blob) would widen the whole transcript and cut every line
// after it on the right. Here a word that does not fit breaks anywhere, and the line never asks for
// more width than one character.
class TranscriptLine : public QLabel {
    Q_OBJECT
public:
    explicit TranscriptLine(QWidget* parent = nullptr);
    ~TranscriptLine() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out in `width`, kept until the text, the font or the width changes: a pasted
    // blob is laid out once, not at every frame the background repaints behind it.
    const QTextLayout& laidOut(int width) const;

    struct Look {
        QString text;
        QFont font;
        QColor colour;
        QRect contents;
        bool operator==(const Look&) const = default;
    };

    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable int m_laidWidth = -1;
    mutable int m_laidHeight = 0;
    // The drawn text, copied while the background moves behind it.
    PaintCache m_picture;
};

} // namespace zd
