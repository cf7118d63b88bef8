/*
 * Prefixes each line with "[sim] " and flushes at once, so a reader on a pipe sees it immediately.
 */
#include "SimLog.h"

#include <cstdio>

namespace zd::pucksim {

void simLog(const QString& line)
{
    const QByteArray bytes = QByteArrayLiteral("[sim] ") + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace zd::pucksim
