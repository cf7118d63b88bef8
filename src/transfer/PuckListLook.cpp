/*
 * Builds the puck list's look from the link state: each device becomes an entry, selected when its
 * id equals the chosen id and live by isLive. The manager overload reads state, devices and
 * selection from the manager.
 */
#include "PuckListLook.h"

#include "TransferDerived.h"

#include "link/BluetoothManager.h"

namespace zd {

PuckListLook puckListLook(const LinkState& state, const QList<ZuveDevice>& devices, const std::optional<QUuid>& selectedId)
{
    PuckListLook look;
    look.selectedId = selectedId;
    look.scanning = state.is(LinkState::Kind::Scanning);
    look.pucks.reserve(devices.size());
    for (const ZuveDevice& device : devices)
        look.pucks.append({device, selectedId == device.id, isLive(state, device)});
    return look;
}

PuckListLook puckListLook(const BluetoothManager& bt)
{
    return puckListLook(bt.state(), bt.devices(), bt.selectedID());
}

} // namespace zd
