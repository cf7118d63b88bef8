#pragma once

#include <QWidget>

#include <functional>

namespace zd {

class BackgroundBeneath;

// The part of a see-through widget that changes from frame to frame (a tile's chart). Qt repaints
// a see-through widget together with every layer under it, from the window's background up;
// while nothing but the window's background lies under the pane, it is opaque and paints that
// background and its owner's drawing itself, so that a frame of it costs one widget's repaint.
// Wherever something else is under it (a tile thrown over another as the dashboard assembles, a
// fade's graphics effect, a screen in between), it is see-through, paints nothing, and its owner
// draws there as usual. The owner's ancestors are taken to paint nothing where it lies, as the
// dashboard's containers do.
class SolidPane : public QWidget {
    Q_OBJECT
public:
    // Draws the owner's picture (its own coordinates) where the region lies.
    using Drawing = std::function<void(QPainter&, const QRegion&)>;

    SolidPane(QWidget* owner, Drawing drawing);

    // Looks again at what lies under the pane; for whenever the owner or its neighbours may have
    // moved (once a frame).
    void followSurroundings();
    bool isSolid() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawing m_drawing;
    BackgroundBeneath* m_beneath;
};

} // namespace zd
