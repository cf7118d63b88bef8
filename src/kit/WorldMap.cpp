/*
 * Loads the land mask once into rows of fixed length and lists its land cells.
 */
#include "WorldMap.h"

#include <QFile>

namespace zd {

const WorldMap& WorldMap::grid()
{
    static const WorldMap map;
    return map;
}

WorldMap::WorldMap()
{
    QFile file(QStringLiteral(":/zd/land_mask.txt"));
    if (file.open(QIODevice::ReadOnly))
        m_rows = file.readAll().split('\n');
    // Short or missing input is padded with sea ('0') to 135 rows of 300; longer input is cut, so
    // isLand stays in range.
    m_rows.resize(Rows);
    for (int r = 0; r < Rows; ++r) {
        m_rows[r] = m_rows[r].leftJustified(Columns, '0', true);
        for (int c = 0; c < Columns; ++c)
            if (isLand(r, c))
                m_land.append({r, c});
    }
}

} // namespace zd
