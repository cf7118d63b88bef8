#pragma once

#include <QList>
#include <QRect>

namespace zd {

// Where the dashboard's tiles go for a given width: the mind tile across the top, three columns
// of small tiles 16 apart, the backup tile across the foot, all inside a 16-point margin.
struct DashboardLayout {
    QRect mind;
    QRect signals_, modelWatch, fleet, news, approvals, onDevice, thermal;
    QRect backup;
    int height = 0; // of everything, margins included
};

DashboardLayout dashboardLayout(int width);

} // namespace zd
