#pragma once

#include <QString>

#include <optional>

namespace zd {

// The SHA-256 digest of a file's contents as 64 lower-case hexadecimal digits, read in 64 KiB
// blocks so memory stays bounded whatever the file's size; nothing when it cannot be read.
std::optional<QString> sha256OfFile(const QString& path);

} // namespace zd
