/*
 * Makes Return or Enter, with no modifier but the keypad's, click a button once.
 */
#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace zd {

bool pressOnEnter(QAbstractButton* button, QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Key repeats and disabled buttons still consume the key, without a click.
    if (!event->isAutoRepeat() && button->isEnabled())
        button->click();
    event->accept();
    return true;
}

} // namespace zd
