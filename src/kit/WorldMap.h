#pragma once

#include <QByteArray>
#include <QList>

namespace zd {

// The background's land mask: 135 rows of 300 cells, row 0 at the northern edge, read once from
// the committed mask (see tools/assets/landmask).
class WorldMap {
public:
    static constexpr int Rows = 135;
    static constexpr int Columns = 300;

    struct Cell {
        int row;
        int column;
    };

    static const WorldMap& grid();

    bool isLand(int row, int column) const { return m_rows[row][column] == '1'; }
    // Every land cell, row by row from the north, west to east within a row.
    const QList<Cell>& landCells() const { return m_land; }

private:
    WorldMap();
    QList<QByteArray> m_rows;
    QList<Cell> m_land;
};

} // namespace zd
