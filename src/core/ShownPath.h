#pragma once

#include <QString>

namespace zd {

// `path` as a user reads it in a short line: the home folder at its head written "~".
QString homeShortened(const QString& path);

} // namespace zd
