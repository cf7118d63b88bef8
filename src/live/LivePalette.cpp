/*
 * Defines the live section's named colours, each through an accessor that builds its colour once
 * and returns that same object afterwards.
 */
#include "LivePalette.h"

#include "kit/ZuveTheme.h"

namespace zd::LivePalette {

// Each expansion defines one accessor around a function-local static, so no colour depends on the
// order in which globals are initialised.
#define ZD_LIVE_COLOUR(name, r, g, b)               \
    const QColor& name()                            \
    {                                               \
        static const QColor colour = rgb(r, g, b);  \
        return colour;                              \
    }

ZD_LIVE_COLOUR(EMBER, 1.0, 0.69, 0.28)
ZD_LIVE_COLOUR(OKGREEN, 0.24, 0.9, 0.69)
ZD_LIVE_COLOUR(CY, 0.35, 0.82, 1.0)
ZD_LIVE_COLOUR(GN, 0.3, 0.92, 0.6)
ZD_LIVE_COLOUR(MG, 1.0, 0.38, 0.72)
ZD_LIVE_COLOUR(VI, 0.62, 0.48, 1.0)
ZD_LIVE_COLOUR(OR, 1.0, 0.52, 0.22)
ZD_LIVE_COLOUR(NEWS, 0.98, 0.38, 0.34)

} // namespace zd::LivePalette
