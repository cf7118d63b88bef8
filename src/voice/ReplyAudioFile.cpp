#include "ReplyAudioFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace zd {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// `parent`/`name` as a folder of ours that nobody else may enter, made if need be.
std::optional<QString> privateFolder(const QString& parent, const QString& name)
{
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !QFileInfo(parent).isDir())
        return std::nullopt;
    const QString path = QDir(parent).filePath(name);
    if (!QDir().mkpath(path))
        return std::nullopt;
    const QFileInfo folder(path);
    if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid())
        return std::nullopt;
    if (!QFile::setPermissions(path, OwnerOnly))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> privateReplyAudioPath(const QString& runtimeDir, const QString& cacheDir)
{
    std::optional<QString> folder = privateFolder(runtimeDir, QStringLiteral("ziredozever"));
    if (!folder)
        folder = privateFolder(cacheDir, QStringLiteral("voice"));
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(QStringLiteral("zuve_reply.mp3"));
}

std::optional<QString> replyAudioPath()
{
    // Read directly: Qt's own runtime location falls back to a folder under /tmp.
    return privateReplyAudioPath(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                     QStringLiteral("/ziredozever"));
}

} // namespace zd
