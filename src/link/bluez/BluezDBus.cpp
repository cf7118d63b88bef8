/*
 * Registers ObjectManager's nested map types with QtDBus for (de)marshalling.
 */
#include "BluezDBus.h"

#include <QDBusMetaType>

namespace zd::bluez {

void registerDBusTypes()
{
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
}

} // namespace zd::bluez
