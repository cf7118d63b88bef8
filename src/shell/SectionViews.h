#pragma once

#include "ZuveSection.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zd {

class BluetoothManager;
class Clock;
class ShellState;

// What a section's view is built with.
struct SectionContext {
    BluetoothManager& bt;
    Clock& clock;
    int assembleToken; // the Live section replays its assemble effect when it changes
};

using SectionViewFactory = std::function<QWidget*(ZuveSection, const SectionContext&)>;

// The application's views of the sections, one for each. A view that follows the assemble token
// declares a writable "assembleToken" property.
QWidget* makeSectionView(ZuveSection section, const SectionContext& context);

// The detail column's body: the chosen section's view, made when the section is chosen and
// destroyed (with the models it owns) when another one is.
class DetailSwitch : public QWidget {
    Q_OBJECT
public:
    DetailSwitch(ShellState& shell, Clock& clock, SectionViewFactory factory = makeSectionView, QWidget* parent = nullptr);

    QWidget* current() const { return m_current; }

private:
    void showSection();
    void enterSection();
    void passAssembleToken();

    ShellState& m_shell;
    Clock& m_clock;
    SectionViewFactory m_factory;
    QPointer<QWidget> m_current;
};

} // namespace zd
