#pragma once

#include <QAccessible>
#include <QWidget>

// Finding a panel's controls as assistive technology does, by the names it reports. A row's label
// and its control share a name (the switch beside "Encrypt at rest" is called so), so a control is
// looked up by its name and its role.
namespace named {

inline QAccessibleInterface* find(QAccessibleInterface* node, const QString& name, QAccessible::Role role)
{
    if (!node || node->state().invisible)
        return nullptr;
    if (node->role() == role && node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = find(node->child(i), name, role))
            return found;
    return nullptr;
}

inline QAccessibleInterface* checkBox(QWidget* root, const QString& name)
{
    return find(QAccessible::queryAccessibleInterface(root), name, QAccessible::CheckBox);
}

inline QAccessibleInterface* textField(QWidget* root, const QString& name)
{
    return find(QAccessible::queryAccessibleInterface(root), name, QAccessible::EditableText);
}

inline QAccessibleInterface* button(QWidget* root, const QString& name)
{
    return find(QAccessible::queryAccessibleInterface(root), name, QAccessible::Button);
}

// The widget behind the control, when it is a T.
template <typename T>
T* widget(QAccessibleInterface* node)
{
    return node ? qobject_cast<T*>(node->object()) : nullptr;
}

} // namespace named
