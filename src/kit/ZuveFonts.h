#pragma once

#include <QFont>
#include <QString>

namespace zd {

// The typefaces of the application, registered by family name so that the look does not depend
// on the desktop's defaults: Inter stands for the system font, JetBrains Mono for the monospaced
// one, and the two Chakra Petch files come from the application's resources.
namespace ZuveFonts {
inline const QString SemiBold = QStringLiteral("ChakraPetch-SemiBold");
inline const QString Light = QStringLiteral("ChakraPetch-Light");

// Registers the Chakra Petch files for this process, in the order above; a missing file or a
// failed registration is skipped. Also makes Inter the application's default font.
void registerFonts();
} // namespace ZuveFonts

// Sizes are logical pixels; tracking is extra space between letters, in logical pixels.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal, double tracking = 0);
QFont monoFont(double size, QFont::Weight weight = QFont::Normal);
// A Chakra Petch face by its PostScript name (ZuveFonts::SemiBold or ZuveFonts::Light).
QFont namedFont(const QString& postScriptName, double size, double tracking = 0);

} // namespace zd
