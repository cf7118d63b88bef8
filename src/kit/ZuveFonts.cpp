/*
 * Makes the kit's fonts by family name with one recipe, and registers the bundled Chakra Petch
 * files.
 */
#include "ZuveFonts.h"

#include "Resources.h"

#include <QApplication>
#include <QFontDatabase>

namespace zd {

namespace {
QFont sized(const QString& family, double size, QFont::Weight weight, double tracking)
{
    QFont font(family);
    // Whole pixel sizes of at least 1: 13.4 gives 13, 0.3 gives 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    // Zero tracking leaves the font's own letter spacing alone.
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
} // namespace

void ZuveFonts::registerFonts()
{
    for (const QString& name : {SemiBold, Light})
        if (const auto path = resourcePath(name, QStringLiteral("ttf")))
            QFontDatabase::addApplicationFont(*path);
    QGuiApplication::setFont(systemFont(13));
}

QFont systemFont(double size, QFont::Weight weight, double tracking)
{
    return sized(QStringLiteral("Inter"), size, weight, tracking);
}

QFont monoFont(double size, QFont::Weight weight)
{
    return sized(QStringLiteral("JetBrains Mono"), size, weight, 0);
}

QFont namedFont(const QString& postScriptName, double size, double tracking)
{
    // Any name other than Light is drawn at DemiBold.
    const QFont::Weight weight = postScriptName == ZuveFonts::Light ? QFont::Light : QFont::DemiBold;
    return sized(QStringLiteral("Chakra Petch"), size, weight, tracking);
}

} // namespace zd
