#pragma once

#include "link/Central.h"

#include <memory>

namespace zd {

class Clock;

// The Bluetooth LE central the application talks to pucks through.
std::unique_ptr<Central> makeApplicationCentral(Clock& clock);

} // namespace zd
