/*
 * Takes an advertisement for a puck on either test and records which ones matched.
 */
#include "Recognition.h"

#include "GattIds.h"

namespace zd {

std::optional<PuckRecognition> recognisePuck(const Advertisement& advertisement)
{
    // The local name is preferred over the peripheral's name. With neither, the name is empty and
    // only a UUID match can succeed, giving the display name "Zuve Puck".
    const QString advertisedName = advertisement.localName.value_or(advertisement.peripheralName.value_or(QString()));
    const bool nameMatch = advertisedName.contains(ZUVE_NAME_MARK, Qt::CaseSensitive);
    const bool uuidMatch = advertisement.serviceUuids.contains(ZUVE_SERVICE_UUID)
                           || advertisement.overflowServiceUuids.contains(ZUVE_SERVICE_UUID)
                           || advertisement.solicitedServiceUuids.contains(ZUVE_SERVICE_UUID);
    if (!nameMatch && !uuidMatch)
        return std::nullopt;
    return PuckRecognition{advertisedName.isEmpty() ? ZUVE_NAME_MARK : advertisedName, uuidMatch, nameMatch};
}

} // namespace zd
