#pragma once

#include "ZuveSection.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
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
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* eventLabel() const { return m_event; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeBrand();
    QWidget* makeFooter();
    void showSection();
    void showLink();
    void showLastEvent();

    ShellState& m_shell;
    BluetoothManager& m_bt;
    QList<SidebarRow*> m_rows;
    ZuveStatusDot* m_dot = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_event = nullptr;
};

} // namespace zd
