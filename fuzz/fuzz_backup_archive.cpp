// Reads arbitrary bytes back as a saved backup, as the archive check does after a backup: the puck
// chose every byte of that file, so no input may crash the check or make it read out of bounds.
#include "link/ArchiveCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("backup.tar.gz"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    const std::atomic<bool> stop{false};
    const zd::ArchiveCheck result = zd::checkTarGz(path, stop);
    // A damaged archive always says why; an intact one never does.
    if (result.intact != result.problem.isEmpty())
        std::abort();
    return 0;
}
