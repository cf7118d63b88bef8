#pragma once

namespace zd {

// The standard ease-in-out timing curve, cubic Bézier (0.42, 0) (0.58, 1), for x in 0…1.
double easeInOut(double x);

// Position 0…1 of an ease-in-out animation of `duration` seconds, `elapsed` seconds after it
// began, repeated forever and reversing each time (0 → 1 → 0 → …).
double breathing(double elapsed, double duration);

// Position 0…1 of a one-off ease-in-out animation of `duration` seconds.
double easedProgress(double elapsed, double duration);

} // namespace zd
