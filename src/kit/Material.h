#pragma once

#include <QColor>

namespace zd {

// The "ultra-thin material" of the Mac, here a translucent dark fill over what lies behind.
const QColor& ultraThinMaterial();

} // namespace zd
