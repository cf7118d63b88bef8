#pragma once

namespace zd {

// The top of the window holds two layers' worth of things on one line: the control row's world
// clocks and trailing controls (pill, lock, sever), and the header bar's status chip between them.
// The chip always ends `Gap` before the trailing controls; the clocks take what is left before
// the chip and give way first when the window narrows.
struct TopRowPlan {
    int chipReserve; // from the chip's trailing end to the window's trailing edge
    int clocksRoom;  // the width the world clocks may take, never below 0
};

constexpr int TopRowGap = 10;

// `clocksLeft` is where the clocks start, `controlsWidth` the distance from the trailing controls'
// leading edge to the window's trailing edge, all in window coordinates.
TopRowPlan planTopRow(int windowWidth, int clocksLeft, int controlsWidth, int chipWidth);

} // namespace zd
