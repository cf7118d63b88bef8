#pragma once

#include "link/LinkRecords.h"

#include <QColor>
#include <QString>

namespace zd {

// How a file's chip shows its file: the status symbol and its colour, the status text and its
// colour, the progress bar's tint, fill and opacity, and whether the remove button works.
struct ChipLook {
    QString symbol;
    QColor symbolColour;
    QString statusText;
    QColor textColour;
    QColor barColour;
    double barOpacity;
    double progress;       // the file's own: min(sent, size) / size, 0 for an empty file
    bool removable;        // not while the file is being sent or finalised
    double removeOpacity;  // full while pending, dimmed otherwise
};

ChipLook chipLook(const QueuedFile& file);
// A dropped file still being hashed: queued-looking, with its hashing share on the bar.
ChipLook chipLook(const HashingFile& file);

} // namespace zd
