#pragma once

#include "PanelPage.h"
#include "RowCard.h"

#include <QColor>
#include <QList>
#include <QUuid>

namespace zd {

class SymbolView;
class ZuveSwitch;

// One assistant subsystem of the puck and whether the panel shows it switched on.
struct Module {
    QUuid id;
    QString name;
    QString desc;
    bool enabled;
};

// The six modules the panel starts with, each with a fresh id.
QList<Module> initialModules();
// The colour of a module's chip symbol: the accent while on, faint while off.
QColor moduleIconColour(bool enabled);

// One module: its symbol, its name over its description, and its switch.
class ModuleRow : public RowCard {
    Q_OBJECT
public:
    ModuleRow(const Module& module, QWidget* parent = nullptr);

    ZuveSwitch* toggle() const { return m_toggle; }
    SymbolView* icon() const { return m_icon; }
    void setEnabledLook(bool enabled);

private:
    SymbolView* m_icon;
    ZuveSwitch* m_toggle;
};

// The "AI Modules" section: the modules with their switches. The switches change only this
// view's list; nothing goes to the puck and nothing is kept after the view is gone.
class AIModulesView : public PanelPage {
    Q_OBJECT
public:
    explicit AIModulesView(QWidget* parent = nullptr);

    const QList<Module>& modules() const { return m_modules; }
    const QList<ModuleRow*>& rows() const { return m_rows; }

private:
    QList<Module> m_modules;
    QList<ModuleRow*> m_rows;
};

} // namespace zd
