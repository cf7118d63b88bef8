#pragma once

#include "ZuveSection.h"

#include "kit/ChoiceButton.h"

#include <functional>

namespace zd {

// One navigation row: the section's icon and label, and a glowing bar when it is the selected one.
// Assistive technology reads the selected one as selected.
class SidebarRow : public ChoiceButton {
    Q_OBJECT
public:
    SidebarRow(ZuveSection section, bool selected, std::function<void()> action, QWidget* parent = nullptr);

    ZuveSection section() const { return m_section; }
    bool selected() const { return chosen(); }
    void setSelected(bool selected) { setChosen(selected); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuveSection m_section;
};

} // namespace zd
