#pragma once

#include "LinkRecords.h"

#include <QByteArray>

#include <optional>

namespace zd {

// One telemetry notification, or nothing when it is not a JSON object. Every key is optional;
// a value of the wrong type leaves its field empty.
std::optional<PuckTelemetry> decodeTelemetry(const QByteArray& bytes);

} // namespace zd
