/*
 * Finds a resource file by trying a list of folders in order and returning the absolute path of
 * the first match. The list depends on where the program runs from: two folders relative to the
 * program, plus the build tree's resources only when the program folder lies inside the build
 * root. Without a program folder, only the build tree is searched.
 */
#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zd {

namespace {
// The folder's path with links resolved where it exists, so that a build reached through a link
// is still recognised as the build.
QString resolved(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

bool isWithin(const QString& path, const QString& folder)
{
    // The trailing slash on both sides stops a sibling such as /build-old from counting as inside
    // /build.
    return (resolved(path) + u'/').startsWith(resolved(folder) + u'/');
}
} // namespace

QStringList resourceFolders(const QString& programFolder)
{
    const QString buildResources = QStringLiteral(ZD_BUILD_RESOURCES);
    if (programFolder.isEmpty())
        return {buildResources};
    QStringList folders{QDir::cleanPath(programFolder + QStringLiteral("/resources")),
                        QDir::cleanPath(programFolder + QStringLiteral("/../share/ziredozever/resources"))};
    if (isWithin(programFolder, QStringLiteral(ZD_BUILD_ROOT)))
        folders << buildResources;
    return folders;
}

std::optional<QString> resourcePath(const QString& name, const QString& extension)
{
    const QString file = name + u'.' + extension;
    // Before the application object exists there is no program folder, and resourceFolders then
    // returns only the build tree's folder.
    const QString programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    for (const QString& folder : resourceFolders(programFolder)) {
        const QFileInfo info(QDir(folder), file);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

} // namespace zd
