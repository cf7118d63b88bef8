/*
 * Words the desktop notification for an ended upload or backup, or gives none when nothing ended
 * that the user should hear about; texts are translated in the "Notices" context.
 */
#include "WorkEndNotice.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zd {

std::optional<WorkEndNotice> uploadEndNotice(const QList<QueuedFile>& queue, const QStringList& endedBefore,
                                             const QString& puckName)
{
    QStringList sent;
    QList<const QueuedFile*> failed;
    for (const QueuedFile& file : queue) {
        // Files that had ended before this upload began are left out, so an earlier run's results
        // are never announced again.
        if (endedBefore.contains(file.id))
            continue;
        // Files in any other state count neither way.
        if (file.status.is(TransferStatus::Kind::Done))
            sent << file.name;
        else if (file.status.is(TransferStatus::Kind::Failed))
            failed << &file;
    }
    if (sent.isEmpty() && failed.isEmpty())
        return std::nullopt;
    const QString puck = puckName.isEmpty() ? QCoreApplication::translate("Notices", "the puck") : puckName;
    const QString sentLine = sent.size() == 1 ? QCoreApplication::translate("Notices", "1 file sent to %1").arg(puck)
                                              : QCoreApplication::translate("Notices", "%1 files sent to %2").arg(sent.size()).arg(puck);
    // All sent: the body names each file, e.g. "a.wav, b.wav".
    if (failed.isEmpty())
        return WorkEndNotice{sentLine, sent.join(QStringLiteral(", ")), ZuveSection::Transfer};
    // With failures the first failed file leads: three failed and two sent give the summary
    // "Upload failed: <its message>" and a body of its name and message, then " (and 2 more
    // failed)", then "2 files sent to …" on a second line.
    const QueuedFile& first = *failed.first();
    QString body = QStringLiteral("%1: %2").arg(first.name, first.status.message());
    if (failed.size() > 1)
        body += QCoreApplication::translate("Notices", " (and %1 more failed)").arg(failed.size() - 1);
    if (!sent.isEmpty())
        body += QLatin1Char('\n') + sentLine;
    return WorkEndNotice{QCoreApplication::translate("Notices", "Upload failed: %1").arg(first.status.message()), body, ZuveSection::Transfer};
}

std::optional<WorkEndNotice> backupEndNotice(const QString& status, const QString& failureReason,
                                             const std::optional<QUrl>& saved)
{
    if (status == QLatin1String("done")) {
        // Only the file's name, not its folder; empty when no file is known.
        const QString where = saved ? QFileInfo(saved->toLocalFile()).fileName() : QString();
        return WorkEndNotice{QCoreApplication::translate("Notices", "Backup saved"), where, ZuveSection::Live};
    }
    if (status == QLatin1String("failed")) {
        // Without a reason the link ended before the archive was complete.
        const QString reason = failureReason.isEmpty() ? QCoreApplication::translate("Notices", "the puck went away before it was complete")
                                                       : failureReason;
        return WorkEndNotice{QCoreApplication::translate("Notices", "Backup failed: %1").arg(reason), QString(), ZuveSection::Live};
    }
    return std::nullopt;
}

} // namespace zd
