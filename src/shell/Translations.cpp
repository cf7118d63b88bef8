#include "Translations.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zd {

bool installTranslations(QCoreApplication& app, const QLocale& locale)
{
    // The build compiles translations/*.ts into the program's resources under this folder.
    auto* own = new QTranslator(&app);
    const bool found = own->load(locale, QStringLiteral("zire-dozever"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    if (found)
        QCoreApplication::installTranslator(own);
    else
        delete own;
    // Only beside our own: an English window keeps Qt's English too.
    if (found) {
        auto* qt = new QTranslator(&app);
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
    }
    return found;
}

} // namespace zd
