/*
 * Reports each file a puck accepted and each backup it sent through simLog, with size and SHA-256,
 * and also writes it into the keep folder when one was given. noteFiles may run after every
 * control write, so it remembers which files it has already reported.
 */
#include "ReceivedKeeper.h"

#include "SimLog.h"

#include "sim/SimPuck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>

namespace zd::pucksim {

void ReceivedKeeper::noteFiles(const sim::SimPuck& puck)
{
    const QList<sim::ReceivedFile>& files = puck.receivedFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The key joins the puck's address with the file's position, so each file of each puck is
        // reported once; a file not yet accepted is not recorded and can still be reported once it
        // is accepted.
        const QString key = QStringLiteral("%1/%2").arg(quintptr(&puck)).arg(i);
        if (!files[i].accepted || m_filesNoted.contains(key))
            continue;
        m_filesNoted.insert(key);
        keep(QStringLiteral("file-%1").arg(++m_files), files[i].bytes, QStringLiteral("received"));
    }
}

void ReceivedKeeper::noteBackup(const QByteArray& archive)
{
    keep(QStringLiteral("backup-%1.tar.gz").arg(++m_backups), archive, QStringLiteral("backup"));
}

void ReceivedKeeper::keep(const QString& name, const QByteArray& bytes, const QString& what)
{
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    simLog(QStringLiteral("%1 %2 %3 bytes sha256=%4").arg(what, name).arg(bytes.size()).arg(digest));
    // Without a folder, only the log line is written.
    if (m_folder.isEmpty())
        return;
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        simLog(QStringLiteral("cannot keep %1 in %2").arg(name, m_folder));
}

} // namespace zd::pucksim
