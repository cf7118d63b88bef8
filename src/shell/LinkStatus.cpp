#include "LinkStatus.h"

#include "link/BluetoothManager.h"
#include "kit/ZuveTheme.h"

namespace zd {

QString statusLabel(const BluetoothManager& bt)
{
    if (const auto name = bt.state().deviceName())
        return *name;
    if (bt.isRecentlyConnected() && bt.lastConnectedDevice()) {
        if (const auto age = bt.lastSeenText())
            return bt.lastConnectedDevice()->name + QStringLiteral(" — idle ") + *age;
    }
    return QStringLiteral("No puck connected");
}

bool statusEmphasis(const BluetoothManager& bt)
{
    return bt.state().is(LinkState::Kind::Connected) || bt.isRecentlyConnected();
}

QColor statusColor(const BluetoothManager& bt)
{
    if (bt.state().is(LinkState::Kind::Connected))
        return ZuveTheme::okGreen();
    if (bt.isRecentlyConnected())
        return ZuveTheme::warnAmber();
    return ZuveTheme::textFaint();
}

FooterDot footerDot(const LinkState& state)
{
    if (state.is(LinkState::Kind::Connected))
        return {ZuveTheme::okGreen(), true};
    if (state.is(LinkState::Kind::Scanning))
        return {ZuveTheme::warnAmber(), true};
    return {ZuveTheme::textFaint(), false};
}

} // namespace zd
