#pragma once

#include "link/LinkRecords.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace zd {

class BluetoothManager;

// One puck of the list: what its row shows.
struct PuckListEntry {
    ZuveDevice device;
    bool selected = false;
    bool live = false; // the link is connected to a puck of its name
};

// All the puck list shows: the pucks found, in the link's order, the chosen one's identifier (it
// may name a puck no longer listed) and whether a scan runs. The list is refreshed with this value
// alone, so that a test can show it any list without a link.
struct PuckListLook {
    QList<PuckListEntry> pucks;
    std::optional<QUuid> selectedId;
    bool scanning = false;
};
PuckListLook puckListLook(const LinkState& state, const QList<ZuveDevice>& devices, const std::optional<QUuid>& selectedId);
PuckListLook puckListLook(const BluetoothManager& bt);

} // namespace zd
