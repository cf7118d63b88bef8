#pragma once

#include <QString>

namespace zd {

// Makes `path` a folder that only this user may enter. The folders from `ownFrom` (an ancestor of
// `path`, or `path` itself) down to `path` are the program's own: each is made 0700 when missing,
// and narrowed to 0700 when it exists and belongs to this user. Above `ownFrom` a missing folder
// is made 0700 too, as the XDG base directory rules ask, but an existing one is left as it is.
// False when `path` is not a folder at the end, or one of the program's own belongs to someone
// else or cannot be narrowed.
bool makePrivateFolder(const QString& path, const QString& ownFrom);

// Whether `path` is a folder of this user that nobody else may read, write or enter.
bool isPrivateFolder(const QString& path);

} // namespace zd
