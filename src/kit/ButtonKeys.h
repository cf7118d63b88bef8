#pragma once

class QAbstractButton;
class QKeyEvent;

namespace zd {

// Return and Enter press a focused button as Space does (Qt's buttons answer only Space). True
// when `event` was such a key and the button was clicked.
bool pressOnEnter(QAbstractButton* button, QKeyEvent* event);

} // namespace zd
