#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

#include <any>
#include <utility>

class QPaintEvent;
class QWidget;

namespace zd {

// The picture of a widget whose look depends only on its size and its own settings, drawn once
// and then copied onto the screen one rectangle of the repainted region at a time. Widgets that
// sit over the animated background are repainted wherever the scene moves under them; copying a
// ready picture there costs far less than filling and stroking antialiased shapes again.
class PaintCache {
public:
    // Paints the part of `widget` that `event` asks for from the picture, drawing the picture
    // first with `paint` (on a transparent canvas of the widget's size) when it is missing or
    // the widget's size or pixel ratio changed.
    template <typename Paint>
    void paint(QWidget* widget, QPaintEvent* event, Paint&& paint)
    {
        if (!isCurrent(widget)) {
            QPainter painter(&start(widget));
            paint(painter);
        }
        copyTo(widget, event);
    }

    // The same, for a picture that also depends on `look` (what the widget shows, compared with
    // ==): a look other than the picture's draws it afresh.
    template <typename Look, typename Paint>
    void paint(QWidget* widget, QPaintEvent* event, const Look& look, Paint&& paint)
    {
        const Look* drawnFor = std::any_cast<Look>(&m_look);
        if (!drawnFor || !(*drawnFor == look)) {
            invalidate();
            m_look = look;
        }
        this->paint(widget, event, std::forward<Paint>(paint));
    }

    // The widget's settings changed: the next paint draws the picture afresh.
    void invalidate()
    {
        m_picture = QImage();
        m_look.reset();
    }

private:
    bool isCurrent(const QWidget* widget) const;
    QImage& start(const QWidget* widget);
    void copyTo(QWidget* widget, const QPaintEvent* event) const;

    QImage m_picture;
    std::any m_look; // what the picture was drawn for, where the widget says
};

} // namespace zd
