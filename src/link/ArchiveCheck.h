#pragma once

#include <QString>

#include <atomic>

namespace zd {

// What reading a saved backup archive back came to.
struct ArchiveCheck {
    bool intact = false;
    int files = 0;   // regular files listed, when intact
    QString problem; // why it is damaged, in a few words; empty when intact
};

// Reads a gzip-compressed tar archive through to its end, without unpacking it: every gzip member
// with its CRC and length, and every tar header with its checksum, up to the end-of-archive block.
// Gives up, as damaged with the problem "check stopped", once `stop` is set.
ArchiveCheck checkTarGz(const QString& path, const std::atomic<bool>& stop);

} // namespace zd
