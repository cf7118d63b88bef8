#pragma once

#include "PaintCache.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>

namespace zd {

// A label that draws its plain text once and then copies it: a label over the animated
// background is repainted wherever the scene moves beneath it, and QLabel shapes and draws its
// text afresh every time. The picture is drawn as QLabel draws plain text, again only when what the
// label shows changed (its text, font, colour, alignment, margins or size). Rich text, pictures
// and selectable text paint as QLabel paints them.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(QWidget* parent = nullptr);
    explicit TextLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QString text;
        QFont font;
        QColor colour;
        bool enabled; // a style may draw disabled text otherwise than in another colour
        int alignment;
        bool wordWrap;
        int margin;
        int indent;
        QRect contents; // within the frame and the widget's own margins
        int frameStyle;
        Qt::LayoutDirection direction;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    bool keepsPicture() const;
    void drawText(QPainter& painter);

    PaintCache m_picture;
};

} // namespace zd
