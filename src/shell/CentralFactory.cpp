#include "CentralFactory.h"

#include "link/bluez/BluezCentral.h"

namespace zd {

// BlueZ on the system bus; DBUS_SYSTEM_BUS_ADDRESS points it at a private bus (scripts/run does,
// with simulated pucks behind it).
std::unique_ptr<Central> makeApplicationCentral(Clock&)
{
    return std::make_unique<BluezCentral>();
}

} // namespace zd
