#pragma once

#include "ZuveSection.h"

#include <QAbstractButton>

#include <functional>

namespace zd {

// One navigation row: the section's icon and label, and a glowing bar when it is the selected one.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(ZuveSection section, bool selected, std::function<void()> action, QWidget* parent = nullptr);

    ZuveSection section() const { return m_section; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuveSection m_section;
    bool m_selected;
};

} // namespace zd
