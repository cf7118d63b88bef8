/*
 * Provides a checkable button whose checked state changes only through setChosen. It is exposed to
 * assistive technology as a radio button through an accessibility factory that is installed once.
 * The interface reports chosen as both checked and selected, and maps its press action to click.
 * setChosen announces each change, so screen readers follow choices made from outside.
 */
#include "ChoiceButton.h"

#include "ButtonKeys.h"

#include <QAccessibleWidget>

namespace zd {

namespace {
class ChoiceAccessible : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(ChoiceButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool chosen = static_cast<const ChoiceButton*>(widget())->chosen();
        s.checkable = true;
        s.checked = chosen;
        s.selectable = true;
        s.selected = chosen;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<ChoiceButton*>(widget())->click();
    }
};

QAccessibleInterface* choiceAccessible(const QString& className, QObject* object)
{
    // The factory is consulted for every object; only this class name gets the interface, and
    // returning nullptr leaves the others to Qt's other factories.
    if (className == QLatin1String("zd::ChoiceButton"))
        if (auto* button = qobject_cast<ChoiceButton*>(object))
            return new ChoiceAccessible(button);
    return nullptr;
}
} // namespace

ChoiceButton::ChoiceButton(QWidget* parent) : QAbstractButton(parent)
{
    // A function-local static, so the factory is installed on the first button built and never
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(choiceAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ChoiceButton::setChosen(bool chosen)
{
    // An unchanged state sends no accessibility event and no repaint.
    if (chosen == isChecked())
        return;
    setChecked(chosen);
    QAccessible::State changed;
    changed.checked = changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void ChoiceButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace zd
