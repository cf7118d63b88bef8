#include "PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace zd {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersAny = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool isOurs(const QFileInfo& folder)
{
    return folder.isDir() && folder.ownerId() == ::getuid();
}

} // namespace

bool makePrivateFolder(const QString& path, const QString& ownFrom)
{
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    const QString own = QDir::cleanPath(QDir(ownFrom).absolutePath());
    if (target != own && !target.startsWith(own + QLatin1Char('/')))
        return false;

    // Walks down from the root so that every folder is made with its mode, never widened after.
    const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at;
    for (const QString& part : parts) {
        at += QLatin1Char('/') + part;
        const bool ownPart = at.size() >= own.size();
        QFileInfo folder(at);
        if (!folder.exists()) {
            // The mode is given at birth: there is no moment at which others could look in.
            if (!QDir().mkdir(at, OwnerOnly) && !QFileInfo(at).isDir())
                return false;
            continue;
        }
        if (!folder.isDir())
            return false;
        if (!ownPart)
            continue;
        if (!isOurs(folder))
            return false;
        if ((folder.permissions() & OthersAny) && !QFile::setPermissions(at, OwnerOnly))
            return false;
    }
    return isPrivateFolder(target);
}

bool isPrivateFolder(const QString& path)
{
    const QFileInfo folder(path);
    return isOurs(folder) && !(folder.permissions() & OthersAny);
}

} // namespace zd
