#pragma once

#include "SectionViews.h"

#include <QWidget>

namespace zd {

class Clock;
class DetailSwitch;
class HeaderBar;
class ShellState;
class Sidebar;

// The sidebar on the left; on the right the header bar over the chosen section.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    MainLayout(ShellState& shell, Clock& clock, SectionViewFactory factory, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return m_sidebar; }
    HeaderBar* header() const { return m_header; }
    DetailSwitch* detail() const { return m_detail; }
    // Where the keyboard starts on coming to the main layout: the chosen section's row.
    QWidget* focusStart() const;

private:
    Sidebar* m_sidebar;
    HeaderBar* m_header;
    DetailSwitch* m_detail;
};

} // namespace zd
