/*
 * Computes the tile rectangles for a width. The mind tile spans the top, three columns stack their
 * tiles down from one shared top line, and the backup tile goes under the tallest column.
 */
#include "DashboardLayout.h"

#include "BackupTile.h"
#include "MindTile.h"
#include "NewsTile.h"

#include <algorithm>

namespace zd {

namespace {
constexpr int Margin = 16;
constexpr int Spacing = 16;
} // namespace

DashboardLayout dashboardLayout(int width)
{
    DashboardLayout layout;
    const int inner = std::max(0, width - 2 * Margin);
    layout.mind = QRect(Margin, Margin, inner, int(MindTile::Height));
    const int top = layout.mind.bottom() + 1 + Spacing;
    // For example, width 1000 gives inner 968, columns of (968 − 32) / 3 = 312, and a last column
    // of 968 − 2 × 328 = 312.
    const int column = std::max(0, (inner - 2 * Spacing) / 3);
    // Whatever a division leaves over goes to the last column, so the right edges line up.
    const int lastColumn = std::max(0, inner - 2 * (column + Spacing));
    int bottom = top;
    auto stack = [&](int x, int w, std::initializer_list<std::pair<QRect*, int>> tiles) {
        int y = top;
        for (const auto& [rect, h] : tiles) {
            *rect = QRect(x, y, w, h);
            y += h + Spacing;
        }
        // The loop added Spacing after the final tile; it is taken back here.
        bottom = std::max(bottom, y - Spacing);
    };
    stack(Margin, column, {{&layout.signals_, 146}, {&layout.modelWatch, 246}});
    stack(Margin + column + Spacing, column, {{&layout.fleet, 118}, {&layout.news, NewsTile::Height}, {&layout.approvals, 116}});
    stack(Margin + 2 * (column + Spacing), lastColumn, {{&layout.onDevice, 204}, {&layout.thermal, 150}});
    layout.backup = QRect(Margin, bottom + Spacing, inner, BackupTile::Height);
    layout.height = layout.backup.bottom() + 1 + Margin;
    return layout;
}

} // namespace zd
