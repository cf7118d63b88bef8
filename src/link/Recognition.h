#pragma once

#include "Central.h"

#include <QString>

#include <optional>

namespace zd {

inline const QString ZUVE_NAME_MARK = QStringLiteral("Zuve Puck");

// Why an advertisement was taken for a puck, and the name to list it under.
struct PuckRecognition {
    QString displayName;
    bool uuidMatch = false;
    bool nameMatch = false;
};

// A puck is an advertiser whose name contains "Zuve Puck" (case-sensitive) or which lists the
// puck's service in any of its three service lists. Anything else gives nothing.
std::optional<PuckRecognition> recognisePuck(const Advertisement& advertisement);

} // namespace zd
