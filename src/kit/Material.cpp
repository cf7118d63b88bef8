/*
 * Holds one translucent dark colour, built once and shared by reference.
 */
#include "Material.h"

#include "ZuveTheme.h"

namespace zd {

const QColor& ultraThinMaterial()
{
    static const QColor colour = rgb(0.11, 0.11, 0.13, 0.42);
    return colour;
}

} // namespace zd
