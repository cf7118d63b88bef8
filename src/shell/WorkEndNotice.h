#pragma once

#include "ZuveSection.h"

#include "link/LinkRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zd {

// What a desktop notification says when work the user left running has ended, and the section
// that shows that work.
struct WorkEndNotice {
    QString summary;
    QString body;
    ZuveSection section = ZuveSection::Transfer;

    friend bool operator==(const WorkEndNotice&, const WorkEndNotice&) = default;
};

// An upload that ended: `queue` is the queue as it is now, `endedBefore` the files that had been
// sent or had failed before the upload began, `puckName` the puck it sent to. None when no other
// file was sent or failed (the user stopped it, or removed them).
std::optional<WorkEndNotice> uploadEndNotice(const QList<QueuedFile>& queue, const QStringList& endedBefore,
                                             const QString& puckName);

// A backup whose status moved on to `status`: "done" with the file it was saved to, "failed" with
// the reason when one is known. None for any other status.
std::optional<WorkEndNotice> backupEndNotice(const QString& status, const QString& failureReason,
                                             const std::optional<QUrl>& saved);

} // namespace zd
