/*
 * Formats a UUID as upper-case hyphenated text without braces.
 */
#include "GattIds.h"

namespace zd {

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace zd
