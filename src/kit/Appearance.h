#pragma once

namespace zd {

// The application's one look, whatever the desktop's: ZuveStyle (Fusion with the kit's scroll
// bars) with a dark palette, and the fonts registered (see ZuveFonts).
void applyZuveAppearance();

} // namespace zd
