#pragma once

#include "kit/FrameClock.h"

namespace zd {

// A time-driven screen laid over the whole window that nothing behind can be reached through:
// it takes every click and wheel turn over it, and the keyboard focus stays among its own
// controls (on the screen itself when it has none), so Tab never walks into what it hides.
class CoverScreen : public AnimatedWidget {
    Q_OBJECT
public:
    explicit CoverScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QWidget*> focusableControls() const;
};

} // namespace zd
