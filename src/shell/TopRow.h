#pragma once

namespace zd {

// The top of the window holds two layers' worth of things on one line: the control row's world
// clocks and trailing controls (microphone switch, pill, lock, sever), and the header bar's status
// chip between them. The chip always ends `TopRowGap` before the trailing controls.
//
// What gives way when the line is short, in order: the chip (the puck's name shortens, then only
// the state's words are left, then only its dot, then nothing: the sidebar's footer still says
// where the link stands), then the room between clocks, then the clocks' own width down to what
// their digits need, and only then a clock, from the end of the row. The clocks are planned for
// the widest the trailing controls can be, so that which clocks show depends on the window's
// width alone: never on what the chip or the voice pill says at the moment.
constexpr int TopRowGap = 10;

struct ClockRowFit {
    static constexpr int WidestCell = 114;
    static constexpr int NarrowestCell = 100; // the digits' 94 and a margin on each side
    static constexpr int WidestSpacing = 8;
    static constexpr int NarrowestSpacing = 2;

    int count = 0;
    int cellWidth = WidestCell;
    int spacing = WidestSpacing;

    int width() const { return count > 0 ? count * cellWidth + (count - 1) * spacing : 0; }
    bool operator==(const ClockRowFit&) const = default;
};

// As many of `zones` clocks as fit in `room`, each as wide and as far apart as the room allows.
ClockRowFit fitClocks(int room, int zones);

enum class ChipDetail {
    Full,  // the whole line; a long name gives way with "…"
    Words, // the state's words without the puck's name
    Dot,   // the dot alone; the words stay in its tooltip and accessible name
    Hidden,
};

// The chip's width at each detail: the whole line, the least it can be squeezed to with the name
// shortened, the words alone, the dot alone.
struct ChipWidths {
    int full = 0;
    int fullLeast = 0;
    int words = 0;
    int dot = 0;
    bool operator==(const ChipWidths&) const = default;
};

// All in window coordinates: `clocksLeft` is where the clocks start; `controlsWidth` reaches from
// the trailing controls' leading edge to the window's trailing edge, and `widestControlsWidth` is
// the same for the widest the controls can become.
struct TopRowInput {
    int windowWidth = 0;
    int clocksLeft = 0;
    int controlsWidth = 0;
    int widestControlsWidth = 0;
    ChipWidths chip;
    int zones = 5;
};

struct TopRowPlan {
    ClockRowFit clocks;
    ChipDetail chipDetail = ChipDetail::Full;
    int chipRoom = 0;    // the width the chip may take
    int chipReserve = 0; // from the chip's trailing end to the window's trailing edge
};

TopRowPlan planTopRow(const TopRowInput& input);

} // namespace zd
