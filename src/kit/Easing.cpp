#include "Easing.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace zd {

double easeInOut(double x)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(std::clamp(x, 0.0, 1.0));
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
