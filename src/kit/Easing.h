#pragma once

namespace zd {

// The standard ease-in-out timing curve, cubic Bézier (0.42, 0) (0.58, 1), for x in 0…1.
double easeInOut(double x);
// The standard ease-in curve, cubic Bézier (0.42, 0) (1, 1), and ease-out, (0, 0) (0.58, 1).
double easeIn(double x);
double easeOut(double x);

// A damped spring of mass 1 released at rest, as a path from 0 to 1 over `elapsed` seconds (it
// may overshoot 1 and comes to rest there). `response` is the period of the undamped spring in
// seconds and `dampingFraction` its damping against critical damping (1 is critical).
double springProgress(double elapsed, double response, double dampingFraction);
// When such a spring stays within `tolerance` of 1 for good.
double springSettleTime(double response, double dampingFraction, double tolerance);

// Position 0…1 of an ease-in-out animation of `duration` seconds, `elapsed` seconds after it
// began, repeated forever and reversing each time (0 → 1 → 0 → …).
double breathing(double elapsed, double duration);

// Position 0…1 of a one-off ease-in-out animation of `duration` seconds.
double easedProgress(double elapsed, double duration);

} // namespace zd
