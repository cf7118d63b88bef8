#include "MainLayout.h"

#include "kit/BackgroundBeneath.h"

#include "HeaderBar.h"
#include "ShellState.h"
#include "Sidebar.h"
#include "SidebarRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zd {

MainLayout::MainLayout(ShellState& shell, Clock& clock, SectionViewFactory factory, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(shell, this);
    row->addWidget(m_sidebar);
    auto* detail = new QVBoxLayout;
    detail->setSpacing(0);
    m_header = new HeaderBar(shell.bt(), clock, this);
    detail->addWidget(m_header);
    m_detail = new DetailSwitch(shell, clock, std::move(factory), this);
    // Every section lies straight on the window's background: its motion then repaints the
    // section's own widgets over it, not the layers from the window down.
    new BackgroundBeneath(*m_detail);
    detail->addWidget(m_detail, 1);
    row->addLayout(detail, 1);
}

QWidget* MainLayout::focusStart() const
{
    for (SidebarRow* row : m_sidebar->rows())
        if (row->selected())
            return row;
    return m_sidebar->rows().value(0);
}

} // namespace zd
