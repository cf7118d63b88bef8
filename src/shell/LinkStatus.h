#pragma once

#include <QColor>
#include <QString>

namespace zd {

class BluetoothManager;
class LinkState;

// What the window shows of the link, as plain functions of the link's state and clock.

// The header chip's text: the puck of the state; else, for a link that ended less than 300 s
// ago, its puck's name, " — idle " and the age; else "No puck connected". The name is the peer's:
// one line, or the mark every puck advertises when it is empty.
QString statusLabel(const BluetoothManager& bt);
// The same in its parts, so that the name alone gives way when the chip has no room: the puck's
// name (empty when none is shown) and our words after it.
struct StatusLabelParts {
    QString name;
    QString words;
};
StatusLabelParts statusLabelParts(const BluetoothManager& bt);
// The chip's text without the puck's name, where the line has no room for it: "Connected",
// "Idle " and the age, or "No puck connected".
QString statusWords(const BluetoothManager& bt);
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

// The sidebar footer's state line: where the link stands, in words. A problem the user has to
// act on (no Bluetooth, a failed connect) reads as a warning: amber and a size larger, with a
// still amber dot.
struct FooterSummary {
    QString text;
    QColor colour;
    int textSize;
    bool isProblem;
};
FooterSummary footerSummary(const BluetoothManager& bt);

} // namespace zd
