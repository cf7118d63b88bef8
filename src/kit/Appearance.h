#pragma once

namespace zd {

// The application's one look, whatever the desktop's: the Fusion style with a dark palette, and
// the fonts registered (see ZuveFonts).
void applyZuveAppearance();

} // namespace zd
