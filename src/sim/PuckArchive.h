#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zd::sim {

struct ArchiveEntry {
    QString path; // relative, '/'-separated
    QByteArray contents;
};

// A gzip-compressed POSIX tar archive of regular files, as `tar -czf` would write it, so that a
// backup the simulated puck sends opens with the system's own tools.
QByteArray makeTarGz(const QList<ArchiveEntry>& entries, qint64 modifiedUnixSeconds);
// Its two layers on their own, for archives damaged on purpose between them.
QByteArray makeTar(const QList<ArchiveEntry>& entries, qint64 modifiedUnixSeconds);
QByteArray gzipCompress(const QByteArray& data);

// The small configuration a simulated puck backs up.
QList<ArchiveEntry> simulatedPuckConfiguration();

} // namespace zd::sim
