#pragma once

#include <QColor>
#include <QString>

namespace zd {

class BluetoothManager;
class LinkState;

// What the window shows of the link, as plain functions of the link's state and clock.

// The header chip's text: the puck of the state; else, for a link that ended less than 300 s
// ago, its puck's name, " — idle " and the age; else "No puck connected".
QString statusLabel(const BluetoothManager& bt);
// The chip's text is bright while connected or recently connected.
bool statusEmphasis(const BluetoothManager& bt);
QColor statusColor(const BluetoothManager& bt);

// The sidebar footer's dot: green and pulsing while connected, amber and pulsing while scanning,
// faint and still otherwise.
struct FooterDot {
    QColor colour;
    bool pulses;
};
FooterDot footerDot(const LinkState& state);

} // namespace zd
