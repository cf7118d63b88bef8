#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// The application's resource files (fonts, pictures, sounds) are looked up by name and
// extension, as "rirorov_hq" + "png". They live in a "resources" folder beside the program, in
// share/ziredozever/resources beside the program's bin folder once installed, or in the build
// tree's one while running from a build. None when the file is missing.
std::optional<QString> resourcePath(const QString& name, const QString& extension);

// The folders searched, in order, for a program in `programFolder` (empty when there is no
// application object yet). An installed program never reads the build tree: a file missing from
// its installation is missing.
QStringList resourceFolders(const QString& programFolder);

} // namespace zd
