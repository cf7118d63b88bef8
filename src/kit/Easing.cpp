#include "Easing.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
QEasingCurve bezierCurve(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve;
}

// The envelope of an underdamped spring's displacement and its angular frequencies.
struct SpringShape {
    double decay;   // ζω₀
    double damped;  // ω₀√(1 − ζ²), 0 when not underdamped
    double natural; // ω₀
};

SpringShape springShape(double response, double dampingFraction)
{
    const double natural = 2 * M_PI / std::max(response, 1e-6);
    const double zeta = std::max(dampingFraction, 0.0);
    const double damped = zeta < 1 ? natural * std::sqrt(1 - zeta * zeta) : 0;
    return {zeta * natural, damped, natural};
}
} // namespace

double easeInOut(double x)
{
    static const QEasingCurve curve = bezierCurve(QPointF(0.42, 0.0), QPointF(0.58, 1.0));
    return curve.valueForProgress(std::clamp(x, 0.0, 1.0));
}

double easeIn(double x)
{
    static const QEasingCurve curve = bezierCurve(QPointF(0.42, 0.0), QPointF(1.0, 1.0));
    return curve.valueForProgress(std::clamp(x, 0.0, 1.0));
}

double easeOut(double x)
{
    static const QEasingCurve curve = bezierCurve(QPointF(0.0, 0.0), QPointF(0.58, 1.0));
    return curve.valueForProgress(std::clamp(x, 0.0, 1.0));
}

double springProgress(double elapsed, double response, double dampingFraction)
{
    if (elapsed <= 0)
        return 0;
    const SpringShape s = springShape(response, dampingFraction);
    const double envelope = std::exp(-s.decay * elapsed);
    if (s.damped > 0)
        return 1 - envelope * (std::cos(s.damped * elapsed) + s.decay / s.damped * std::sin(s.damped * elapsed));
    // Damped critically or more: taken as critical, which comes to rest without a swing.
    return 1 - std::exp(-s.natural * elapsed) * (1 + s.natural * elapsed);
}

double springSettleTime(double response, double dampingFraction, double tolerance)
{
    const SpringShape s = springShape(response, dampingFraction);
    // The displacement never leaves its envelope, e^(−ζω₀t)·(1 + ζω₀/ω_d) (or (1 + ω₀t) without
    // a swing), so the first time that bound falls under the tolerance is safe.
    const double gain = s.damped > 0 ? 1 + s.decay / s.damped : 1;
    double t = std::max(0.0, std::log(gain / tolerance) / std::max(s.decay, 1e-6));
    if (s.damped <= 0)
        while (std::exp(-s.natural * t) * (1 + s.natural * t) > tolerance)
            t += 0.01;
    return t;
}

double breathing(double elapsed, double duration)
{
    if (duration <= 0 || elapsed <= 0)
        return 0;
    const double phase = std::fmod(elapsed / duration, 2.0);
    return easeInOut(phase <= 1.0 ? phase : 2.0 - phase);
}

double easedProgress(double elapsed, double duration)
{
    if (duration <= 0)
        return 1;
    return easeInOut(elapsed / duration);
}

} // namespace zd
