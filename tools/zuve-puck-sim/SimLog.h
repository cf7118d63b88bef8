#pragma once

#include <QString>

namespace zd::pucksim {

// One line on standard output for each thing the stand-in BlueZ does, so a person (or a test)
// can follow what the central asked of it.
void simLog(const QString& line);

} // namespace zd::pucksim
