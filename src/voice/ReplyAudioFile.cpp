#include "ReplyAudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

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

bool writeReplyAudio(const QString& path, const QByteArray& data)
{
    const QString part = path + QStringLiteral(".part");
    // A part left by a run that died keeps whatever mode it had: made anew, it takes ours.
    QFile::remove(part);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    // rename(2) replaces the previous answer in one step; QFile::rename refuses an existing name.
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

std::optional<QString> replyAudioPath()
{
    // Read directly: Qt's own runtime location falls back to a folder under /tmp.
    return privateReplyAudioPath(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                     QStringLiteral("/ziredozever"));
}

} // namespace zd
