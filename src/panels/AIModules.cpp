/*
 * Builds the AI Modules page: one glass panel with a row per module from initialModules(), each
 * row showing a chip symbol, the module's name over its description, and a switch. The view owns
 * its own list of modules. Flipping a switch writes the new state into that list, by the row's
 * index, and recolours the row's symbol. Names and descriptions are translated at the moment the
 * list is built.
 */
#include "AIModules.h"

#include "PanelText.h"
#include "RowCard.h"
#include "SymbolView.h"

#include "kit/ZuveGlass.h"
#include "kit/ZuveSwitch.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zd {

QList<Module> initialModules()
{
    // Strings marked with QT_TRANSLATE_NOOP are found by the translation tools, and translate()
    // looks them up at run time in the "Panels" context. Each call makes a new random id, so ids
    // differ from run to run.
    const auto module = [](const char* name, const char* desc, bool enabled) {
        return Module{QUuid::createUuid(), QCoreApplication::translate("Panels", name),
                      QCoreApplication::translate("Panels", desc), enabled};
    };
    // The rows appear in this order. Only the last module starts switched off.
    return {
        module(QT_TRANSLATE_NOOP("Panels", "Conversation Core"), QT_TRANSLATE_NOOP("Panels", "Qwen2.5-7B Q4_K_M — primary chat + reasoning."), true),
        module(QT_TRANSLATE_NOOP("Panels", "Speech to Text"), QT_TRANSLATE_NOOP("Panels", "faster-whisper int8 GPU."), true),
        module(QT_TRANSLATE_NOOP("Panels", "Voice (Piper)"), QT_TRANSLATE_NOOP("Panels", "Trained Piper ONNX voice model."), true),
        module(QT_TRANSLATE_NOOP("Panels", "Memory Index"), QT_TRANSLATE_NOOP("Panels", "FAISS semantic store with daily ruminations."), true),
        module(QT_TRANSLATE_NOOP("Panels", "News Poller"), QT_TRANSLATE_NOOP("Panels", "23-category RSS aggregator, 5-minute cadence."), true),
        module(QT_TRANSLATE_NOOP("Panels", "Telegram Socialite"), QT_TRANSLATE_NOOP("Panels", "Group bot interjections (RTX-side)."), false),
    };
}

QColor moduleIconColour(bool enabled)
{
    return enabled ? ZuveTheme::zuveBlue() : ZuveTheme::textFaint();
}

ModuleRow::ModuleRow(const Module& module, QWidget* parent) : RowCard(0.03, 12, 10, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The symbol's colour follows the module's starting state. Later changes come through
    // setEnabledLook().
    m_icon = new SymbolView(QStringLiteral("cpu"), 16, moduleIconColour(module.enabled), this);
    row->addWidget(m_icon);
    // Stretch factor 1 lets the text take the spare width, which pushes the switch to the row's
    // right edge.
    row->addLayout(titleOverDetail(module.name, zuveLabel(12), module.desc, this), 1);
    m_toggle = new ZuveSwitch(module.name, ZuveTheme::zuveBlue(), this);
    // The switch is set before the view connects to it, so this starting state is never written
    // back into the view's list.
    m_toggle->setChecked(module.enabled);
    row->addWidget(m_toggle);
}

void ModuleRow::setEnabledLook(bool enabled)
{
    // Only the symbol is changed here, because the switch already shows its own state.
    m_icon->setColour(moduleIconColour(enabled));
}

AIModulesView::AIModulesView(QWidget* parent)
    : PanelPage(QCoreApplication::translate("Panels", "AI Modules"), QCoreApplication::translate("Panels", "Toggle the cognitive subsystems running on the puck."), parent),
      m_modules(initialModules())
{
    auto* panel = new ZuveGlass(18, content());
    auto* list = new QVBoxLayout(panel);
    list->setContentsMargins(0, 0, 0, 0); // the glass pads its content itself
    list->setSpacing(8);
    // Each lambda captures its index by value. This relies on m_modules keeping its order and
    // size, which holds because nothing here adds or removes modules after construction.
    for (qsizetype i = 0; i < m_modules.size(); ++i) {
        auto* row = new ModuleRow(m_modules[i], panel);
        connect(row->toggle(), &ZuveSwitch::toggled, this, [this, row, i](bool on) {
            m_modules[i].enabled = on;
            row->setEnabledLook(on);
        });
        list->addWidget(row);
        m_rows.append(row);
    }
    column()->addWidget(panel);
    // The stretch holds the panel at the top of the column instead of spreading it down the page.
    column()->addStretch(1);
}

} // namespace zd
