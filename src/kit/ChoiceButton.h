#pragma once

#include <QAbstractButton>

namespace zd {

// A button that stands for one of several choices (a section of the window, a puck): pressing it
// asks for the choice, and whether it is the chosen one is set from outside, never toggled by the
// press itself. Assistive technology reads the chosen one as selected and checked; Return and Enter
// press it as Space does.
class ChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChoiceButton(QWidget* parent = nullptr);

    bool chosen() const { return isChecked(); }
    void setChosen(bool chosen);

protected:
    void nextCheckState() override {}
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zd
