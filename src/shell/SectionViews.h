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

// The application's views of the sections. A view that follows the assemble token declares a
// writable "assembleToken" property.
QWidget* makeSectionView(ZuveSection section, const SectionContext& context);

// PLACEHOLDER view of a section that is not built yet: its title on a glass panel.
class SectionPlaceholder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int assembleToken READ assembleToken WRITE setAssembleToken)
public:
    explicit SectionPlaceholder(ZuveSection section, int assembleToken = 0, QWidget* parent = nullptr);
    int assembleToken() const { return m_assembleToken; }
    void setAssembleToken(int token) { m_assembleToken = token; }

private:
    int m_assembleToken;
};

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
