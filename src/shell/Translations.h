#pragma once

#include <QLocale>

class QCoreApplication;

namespace zd {

// Gives the application the program's own translation for the locale's languages, and Qt's
// translation of its standard texts when the system has it. Call once, before any widget is made:
// texts are looked up when they are set. With no translation for the locale (English, C) nothing
// is installed and the texts stay as written. Returns whether the program's own was found.
bool installTranslations(QCoreApplication& app, const QLocale& locale);

} // namespace zd
