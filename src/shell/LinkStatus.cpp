/*
 * Turns the link's state into the header chip's and sidebar footer's text and colours. The chip's
 * functions check the same order, a named device first, then a recent link whose age has text,
 * then nothing, so its parts and words describe the same case.
 */
#include "LinkStatus.h"

#include "link/BluetoothManager.h"
#include "link/Recognition.h"
#include "link/LinkStatusText.h"
#include "kit/PeerText.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>

namespace zd {

namespace {
// Flattens the peer's name to one line; an empty result shows the name mark instead of a blank.
QString shownName(const QString& name)
{
    const QString oneLine = oneLinePeerText(name);
    return oneLine.isEmpty() ? ZUVE_NAME_MARK : oneLine;
}
} // namespace

StatusLabelParts statusLabelParts(const BluetoothManager& bt)
{
    // A state with a device name wins, and no words follow the name.
    if (const auto name = bt.state().deviceName())
        return {shownName(*name), {}};
    // A recent link whose age has no text falls through to "No puck connected", as in statusWords.
    if (bt.isRecentlyConnected() && bt.lastConnectedDevice()) {
        if (const auto age = bt.lastSeenText())
            return {shownName(bt.lastConnectedDevice()->name), QCoreApplication::translate("Shell", " — idle %1").arg(*age)};
    }
    return {{}, QCoreApplication::translate("Shell", "No puck connected")};
}

QString statusWords(const BluetoothManager& bt)
{
    if (bt.state().deviceName())
        return QCoreApplication::translate("Shell", "Connected");
    if (bt.isRecentlyConnected() && bt.lastConnectedDevice()) {
        if (const auto age = bt.lastSeenText())
            return QCoreApplication::translate("Shell", "Idle %1").arg(*age);
    }
    return QCoreApplication::translate("Shell", "No puck connected");
}

QString statusLabel(const BluetoothManager& bt)
{
    const StatusLabelParts parts = statusLabelParts(bt);
    return parts.name + parts.words;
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

FooterSummary footerSummary(const BluetoothManager& bt)
{
    const LinkStatusText status = linkStatusText(bt);
    // A problem reads amber at size 12 and is flagged; otherwise dim at size 11.
    if (status.isProblem)
        return {status.text, ZuveTheme::warnAmber(), 12, true};
    return {status.text, ZuveTheme::textDim(), 11, false};
}

} // namespace zd
