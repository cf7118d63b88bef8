#pragma once

#include "ZuveSection.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
class ClampedText;
class RunLogButton;
class ShellState;
class SidebarRow;
class ZuveStatusDot;

// The navigation column: the brand, one row per section, and a footer with the link's state and
// its latest event.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 230;

    Sidebar(ShellState& shell, QWidget* parent = nullptr);

    const QList<SidebarRow*>& rows() const { return m_rows; }
    ZuveStatusDot* footerDot() const { return m_dot; }
    ClampedText* summaryLabel() const { return m_summary; }
    ClampedText* eventLabel() const { return m_event; }
    RunLogButton* eventButton() const { return m_eventButton; }
    QWidget* sectionList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeBrand();
    QWidget* makeFooter();
    void showSection();
    // Moves the focus `step` rows from `from`, stopping at the first and the last.
    void walk(SidebarRow* from, int step);
    // Makes `stop` (or the selected row, when null) the rows' one place in the Tab chain.
    void makeTabStop(SidebarRow* stop);
    void showLink();
    void showLastEvent();

    ShellState& m_shell;
    BluetoothManager& m_bt;
    QList<SidebarRow*> m_rows;
    ZuveStatusDot* m_dot = nullptr;
    QWidget* m_list = nullptr;
    ClampedText* m_summary = nullptr;
    ClampedText* m_event = nullptr;
    RunLogButton* m_eventButton = nullptr;
};

} // namespace zd
