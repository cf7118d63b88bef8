/*
 * Defines the palette accessors and two colour helpers. Each accessor, generated by ZD_COLOUR,
 * returns a function-local static built on its first call, so callers may keep the returned
 * reference.
 */
#include "ZuveTheme.h"

namespace zd {

QColor rgb(double r, double g, double b, double opacity)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(opacity));
}

QColor withOpacity(const QColor& colour, double opacity)
{
    QColor c = colour;
    // The opacity is multiplied in rather than replaced: a colour at 0.5 alpha with opacity 0.4
    // ends at 0.2.
    c.setAlphaF(float(colour.alphaF() * opacity));
    return c;
}

// The initialiser goes through __VA_ARGS__ because an expression like rgb(1.0, 0.69, 0.28)
// contains commas, which would otherwise split it into several macro arguments.
#define ZD_COLOUR(name, ...)                       \
    const QColor& name()                           \
    {                                              \
        static const QColor colour = __VA_ARGS__;  \
        return colour;                             \
    }

namespace ZuveTheme {
ZD_COLOUR(zuveBlue, rgb(1.0, 0.69, 0.28))
ZD_COLOUR(zuveBlueDeep, rgb(0.85, 0.45, 0.12))
ZD_COLOUR(panelBase, rgb(1, 1, 1, 0.04))
ZD_COLOUR(panelStroke, rgb(1, 1, 1, 0.08))
ZD_COLOUR(textPrimary, rgb(1, 1, 1))
ZD_COLOUR(textDim, rgb(1, 1, 1, 0.62))
ZD_COLOUR(textFaint, rgb(1, 1, 1, 0.38))
ZD_COLOUR(okGreen, rgb(0.36, 0.92, 0.62))
ZD_COLOUR(warnAmber, rgb(1.0, 0.74, 0.32))
ZD_COLOUR(errRed, rgb(1.0, 0.4, 0.42))
} // namespace ZuveTheme

namespace Zuve {
ZD_COLOUR(ember, rgb(1.0, 0.69, 0.28))
ZD_COLOUR(cyan, rgb(0.42, 0.85, 1.0))
ZD_COLOUR(ok, rgb(0.24, 0.9, 0.69))
ZD_COLOUR(danger, rgb(1.0, 0.4, 0.4))
} // namespace Zuve

#undef ZD_COLOUR

} // namespace zd
