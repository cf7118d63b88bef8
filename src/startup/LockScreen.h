#pragma once

#include "CoverScreen.h"

#include <functional>

namespace zd {

class ZuveButton;

// Covers the whole window while the voice manager is locked: says that the microphone and
// speaker are off over its animated background, and offers one button, which calls `onUnlock`
// (each time it is pressed). It touches nothing itself; the window does the unlocking.
class LockScreen : public CoverScreen {
    Q_OBJECT
public:
    explicit LockScreen(std::function<void()> onUnlock, QWidget* parent = nullptr);

    ZuveButton* unlockButton() const { return m_unlock; }
    // The top of the centred stack of symbol, texts and button, in a window of `size`.
    static double stackTop(QSizeF size);

    void advanceFrame() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZuveButton* m_unlock;
};

} // namespace zd
