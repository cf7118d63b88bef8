#pragma once

#include <QString>

#include <optional>

namespace zd {

// The application's resource files (fonts, pictures, sounds) are looked up by name and
// extension, as "rirorov_hq" + "png". They live in a "resources" folder beside the program, or
// in the build tree's one while running from a build. None when the file is missing.
std::optional<QString> resourcePath(const QString& name, const QString& extension);

} // namespace zd
