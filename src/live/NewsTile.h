#pragma once

#include "LiveDerived.h"
#include "LiveTile.h"

namespace zd {

// The news tile: a "BREAKING" badge, one headline at a time (each for five seconds, chosen by the
// time alone, so every client shows the same one), its source and a dot per item.
class NewsTile : public LiveTile {
    Q_OBJECT
public:
    static constexpr int Height = 150;

    explicit NewsTile(QWidget* parent = nullptr);

    // The item shown now.
    int currentIndex() const;

protected:
    QPointF floatOffset(double) const override { return {}; }
    // The pulsing dot, and the whole tile when the next item is due.
    QRegion changingRegion() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawFace(int index);
    QRectF dotRect() const;

    QImage m_face; // everything but the pulsing dot, for one item
    int m_faceIndex = -1;
    // The item before, fading out under the new one for a moment after the change.
    QImage m_previousFace;
    double m_changedAt = 0; // seconds since the reference date
    static constexpr double FadeSeconds = 0.35;
};

} // namespace zd
