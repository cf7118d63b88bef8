#pragma once

#include <QString>

#include <optional>

namespace zd::pucksim {

// Why zuve-puck-sim must not claim org.bluez on the bus at `address`, if it must not: no address
// at all, or the machine's real system bus, where it would stand in for the real Bluetooth stack.
std::optional<QString> refusalFor(const QString& address);

} // namespace zd::pucksim
