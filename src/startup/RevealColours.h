#pragma once

#include "kit/ZuveTheme.h"

// The start-up screen's own colours.
namespace zd::reveal {
inline QColor CR_AMBER() { return rgb(1.0, 0.72, 0.34); }
inline QColor CR_OK() { return rgb(0.24, 0.9, 0.69); }
} // namespace zd::reveal
