#pragma once

#include <QColor>

// The live section's own colours.
namespace zd::LivePalette {
const QColor& EMBER();
const QColor& OKGREEN();
const QColor& CY();
const QColor& GN();
const QColor& MG();
const QColor& VI();
const QColor& OR();
const QColor& NEWS();
} // namespace zd::LivePalette
