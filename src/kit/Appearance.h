#pragma once

namespace zd {

// The application's one look, whatever the desktop's: ZuveStyle (Fusion with the kit's scroll
// bars) with a dark palette, and the fonts registered (see ZuveFonts).
void applyZuveAppearance();

// The style and palette alone, for a program that registers the fonts later (the first time
// anything reads a font, the system's whole font configuration is parsed).
void applyZuveStyle();

} // namespace zd
