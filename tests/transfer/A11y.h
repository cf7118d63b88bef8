#pragma once

#include <QAccessible>
#include <QWidget>

// Finding the window's controls the way assistive technology does: by walking the accessible tree
// and matching the names it reports, so a test fails when a control has no usable name.
namespace a11y {

inline QAccessibleInterface* findInterface(QAccessibleInterface* node, const QString& name)
{
    if (!node || node->state().invisible)
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = findInterface(node->child(i), name))
            return found;
    return nullptr;
}

// The visible control under `root` whose accessible name is `name`, when it is a T.
template <typename T>
T* find(QWidget* root, const QString& name)
{
    QAccessibleInterface* found = findInterface(QAccessible::queryAccessibleInterface(root), name);
    return found ? qobject_cast<T*>(found->object()) : nullptr;
}

} // namespace a11y
