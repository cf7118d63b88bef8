/*
 * Writes a path for display with its leading home folder replaced by "~".
 */
#include "ShownPath.h"

#include <QDir>

namespace zd {

QString homeShortened(const QString& path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    // With no home folder, or with the root as home, no path is shortened.
    if (home.isEmpty() || home == u"/")
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

} // namespace zd
