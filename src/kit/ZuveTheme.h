#pragma once

#include <QColor>

// The application's shared palette. Each colour is built once, on first use.
namespace zd::ZuveTheme {
const QColor& zuveBlue(); // an amber despite the name: the main accent
const QColor& zuveBlueDeep();
const QColor& panelBase();
const QColor& panelStroke();
const QColor& textPrimary();
const QColor& textDim();
const QColor& textFaint();
const QColor& okGreen();
const QColor& warnAmber();
const QColor& errRed();
} // namespace zd::ZuveTheme

namespace zd::Zuve {
const QColor& ember();
const QColor& cyan();
const QColor& ok();
const QColor& danger();
} // namespace zd::Zuve

namespace zd {
// An sRGB colour from components in 0…1.
QColor rgb(double r, double g, double b, double opacity = 1.0);
// `colour` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& colour, double opacity);
} // namespace zd
