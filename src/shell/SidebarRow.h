#pragma once

#include "ZuveSection.h"

#include "kit/ChoiceButton.h"
#include "kit/PaintCache.h"

#include <functional>

namespace zd {

// One navigation row: the section's icon and label, and a glowing bar when it is the selected one.
// Assistive technology reads the selected one as selected. The arrow keys ask to walk to the
// previous or next row (`walk`); the row does not move the focus itself.
class SidebarRow : public ChoiceButton {
    Q_OBJECT
public:
    // How the row was pressed: a click may take the focus on into the section, a key keeps it here.
    enum class PressedBy { Keyboard, Mouse };

    SidebarRow(ZuveSection section, bool selected, std::function<void(PressedBy)> action, QWidget* parent = nullptr);

    ZuveSection section() const { return m_section; }
    bool selected() const { return chosen(); }
    void setSelected(bool selected) { setChosen(selected); }

    QSize sizeHint() const override;
    // Where the label is painted, and how wide its text is: it is not elided, so it must fit.
    QRectF labelRect() const;
    double labelWidth() const;

signals:
    // -1 for the row above, +1 for the row below.
    void walk(int step);
    void focused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void paintRow(QPainter& painter, bool ring);

    ZuveSection m_section;
    PaintCache m_picture; // for whether it is chosen, and its text
    PressedBy m_pressedBy = PressedBy::Keyboard;
};

} // namespace zd
