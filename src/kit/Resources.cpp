#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zd {

std::optional<QString> resourcePath(const QString& name, const QString& extension)
{
    const QString file = name + u'.' + extension;
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    folders << QStringLiteral(ZD_BUILD_RESOURCES);
    for (const QString& folder : folders) {
        const QFileInfo info(QDir(folder), file);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

} // namespace zd
