#include "SectionViews.h"

#include "ShellState.h"

#include "console/ConsoleView.h"
#include "live/LiveView.h"
#include "panels/AIModules.h"
#include "panels/Account.h"
#include "panels/DataSecurity.h"
#include "panels/LedgerUsage.h"
#include "panels/Updates.h"
#include "transfer/TransferView.h"

#include <QVBoxLayout>

namespace zd {

QWidget* makeSectionView(ZuveSection section, const SectionContext& context)
{
    switch (section) {
    case ZuveSection::Live: return new LiveView(context.bt, context.clock, context.assembleToken);
    case ZuveSection::Console: return new ConsoleView(context.bt);
    case ZuveSection::Transfer: return new TransferView(context.bt);
    case ZuveSection::Updates: return new UpdatesView(context.bt, context.clock);
    case ZuveSection::Modules: return new AIModulesView;
    case ZuveSection::Account: return new AccountView;
    case ZuveSection::Usage: return new LedgerUsageView;
    case ZuveSection::Security: return new DataSecurityView;
    }
    // No default above, so that a section added without a view is a compiler warning; a value
    // outside the sections shows nothing.
    return nullptr;
}

DetailSwitch::DetailSwitch(ShellState& shell, Clock& clock, SectionViewFactory factory, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_clock(clock), m_factory(std::move(factory))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 18);
    connect(&m_shell, &ShellState::sectionChanged, this, &DetailSwitch::showSection);
    connect(&m_shell, &ShellState::sectionEntered, this, &DetailSwitch::enterSection);
    connect(&m_shell, &ShellState::assembleTokenChanged, this, &DetailSwitch::passAssembleToken);
    showSection();
}

void DetailSwitch::showSection()
{
    delete m_current;
    m_current = m_factory(m_shell.section(), {m_shell.bt(), m_clock, m_shell.assembleToken()});
    if (m_current) {
        m_current->setParent(this);
        layout()->addWidget(m_current);
        m_current->show();
    }
}

void DetailSwitch::enterSection()
{
    if (!m_current)
        return;
    // Where the work is: what the view names as where typing goes (the Console's input), else its
    // first control in the Tab order; a view with no control leaves the focus where it is.
    QWidget* target = m_current->focusProxy() ? m_current.data() : nullptr;
    for (QWidget* w = m_current->nextInFocusChain(); !target && w != m_current; w = w->nextInFocusChain())
        if (m_current->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(m_current) && w->isEnabled())
            target = w;
    if (target)
        target->setFocus(Qt::MouseFocusReason);
}

void DetailSwitch::passAssembleToken()
{
    if (m_current && m_shell.section() == ZuveSection::Live)
        m_current->setProperty("assembleToken", m_shell.assembleToken());
}

} // namespace zd
