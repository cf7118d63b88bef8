#pragma once

namespace zd {

// The top of the window holds two layers' worth of things on one line: the control row's world
// clocks and trailing controls (pill, lock, sever), and the header bar's status chip between them.
// The chip always ends `Gap` before the trailing controls. The clocks take what is left before
// the chip at its least width, so that the same clocks show whatever the chip says; the chip
// gives way first, shortening its text down to that least width, and has the rest.
struct TopRowPlan {
    int chipReserve; // from the chip's trailing end to the window's trailing edge
    int clocksRoom;  // the width the world clocks take, never below 0
    int chipRoom;    // the greatest width the chip may take
};

constexpr int TopRowGap = 10;

// `clocksLeft` is where the clocks start, `controlsWidth` the distance from the trailing controls'
// leading edge to the window's trailing edge, all in window coordinates; `chipLeast` the chip's
// least width and `clocks` how many clocks there are.
TopRowPlan planTopRow(int windowWidth, int clocksLeft, int controlsWidth, int chipLeast, int clocks);

} // namespace zd
