/*
 * Turns link and queue state into the transfer screen's text, colours and flags: sizes,
 * percentages, the upload label, the dot's colour and pulse, puck row text and the combined status
 * and footer looks. Each overload taking a BluetoothManager reads its accessors and forwards to
 * the form that takes plain values, so those can be used without a link.
 */
#include "TransferDerived.h"

#include "link/BluetoothManager.h"
#include "link/GattIds.h"
#include "link/Recognition.h"
#include "kit/PeerText.h"
#include "link/LinkStatusText.h"
#include "kit/ZuveTheme.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCoreApplication>

namespace zd {

QString formatSize(qint64 bytes)
{
    static constexpr std::array<const char*, 4> units{"B", "KB", "MB", "GB"};
    double value = double(bytes);
    std::size_t unit = 0;
    // Divides by 1024 until below 1024 or the unit is GB. For example, 1536 gives "1.5 KB", 500
    // gives "500 B", and 5 TB stays in GB as "5120.0 GB".
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // asprintf is locale-independent: the decimal separator is always a point.
    return unit == 0 ? QString::asprintf("%.0f %s", value, units[unit]) : QString::asprintf("%.1f %s", value, units[unit]);
}

QList<QueuedFile> pendingFiles(const QList<QueuedFile>& queue)
{
    QList<QueuedFile> still;
    for (const QueuedFile& file : queue)
        if (file.status.isUnfinished())
            still.append(file);
    return still;
}

bool canUpload(bool isSending, const QList<QueuedFile>& queue, bool filesHashing, bool hasSelection)
{
    // Uploading is allowed only when nothing is being sent, a puck is chosen, and at least one
    // queued file is unfinished or a file is still hashing.
    return !isSending && hasSelection && (filesHashing || !pendingFiles(queue).isEmpty());
}

bool canUpload(const BluetoothManager& bt)
{
    return canUpload(bt.isSending(), bt.queue(), !bt.hashingFiles().isEmpty(), bt.selectedID().has_value());
}

double hashingProgress(const HashingFile& file)
{
    // A size below 1 returns 0 rather than dividing by zero; clamping hashedBytes keeps the result
    // between 0 and 1.
    if (file.size < 1)
        return 0;
    return double(std::min(file.hashedBytes, file.size)) / double(file.size);
}

QString hashingStatusText(const HashingFile& file)
{
    // Truncates rather than rounds, so 99.9% shows as 99 until hashing is complete.
    return QCoreApplication::translate("Transfer", "Hashing… %1 %").arg(qint64(std::trunc(hashingProgress(file) * 100)));
}

namespace {
// The words before the puck's name: the part of the label that is never elided.
QString uploadTo()
{
    return QCoreApplication::translate("Transfer", "UPLOAD TO ");
}
} // namespace

QString uploadButtonLabel(bool isSending, const std::optional<QString>& selectedDeviceName)
{
    if (isSending)
        return QCoreApplication::translate("Transfer", "UPLOADING…");
    if (selectedDeviceName) {
        const QString name = oneLinePeerText(selectedDeviceName->toUpper());
        // An empty name after one-line conversion falls back to the upper-cased name mark.
        return uploadTo() + (name.isEmpty() ? ZUVE_NAME_MARK.toUpper() : name);
    }
    return QCoreApplication::translate("Transfer", "UPLOAD");
}

QString fittedUploadLabel(const QString& label, const QFontMetricsF& metrics, qreal width)
{
    const QString prefix = uploadTo();
    // Labels without the prefix, such as "UPLOAD" or "UPLOADING…", come back as they are;
    // otherwise only the name after the prefix can be elided.
    if (!label.startsWith(prefix))
        return label;
    return elidedPeerText(prefix, label.mid(prefix.size()), {}, metrics, width);
}

QString uploadButtonLabel(const BluetoothManager& bt)
{
    return uploadButtonLabel(bt.isSending(), bt.selectedDeviceName());
}

QString percentText(double overallProgress)
{
    // Truncates, so 0.999 gives "99%".
    return QString::number(qint64(std::trunc(overallProgress * 100))) + u'%';
}

QColor dotColor(const BluetoothManager& bt)
{
    // The order sets priority: sending outranks connected, and connected outranks scanning.
    if (bt.isSending())
        return ZuveTheme::zuveBlue();
    if (bt.state().is(LinkState::Kind::Connected))
        return ZuveTheme::okGreen();
    if (bt.state().is(LinkState::Kind::Scanning))
        return ZuveTheme::warnAmber();
    return ZuveTheme::textFaint();
}

bool dotPulses(const BluetoothManager& bt)
{
    return bt.isSending() || bt.state().is(LinkState::Kind::Scanning);
}

bool isLive(const LinkState& state, const ZuveDevice& device)
{
    // Matches by name, not id, so every listed puck with the connected name shows as live.
    return state.is(LinkState::Kind::Connected) && state.deviceName() == device.name;
}

QString puckDetailLine(const ZuveDevice& device)
{
    return QString::number(device.rssi) + QStringLiteral(" dBm  ·  ") + uuidText(device.id).left(8);
}

QString puckRowName(const ZuveDevice& device)
{
    const QString name = oneLinePeerText(device.name);
    return name.isEmpty() ? ZUVE_NAME_MARK : name;
}

StatusLineLook statusLineLook(const BluetoothManager& bt)
{
    const LinkStatusText status = linkStatusText(bt);
    // A problem turns both the dot and the summary amber, whatever the sending or connected state.
    return {status.isProblem ? ZuveTheme::warnAmber() : dotColor(bt), dotPulses(bt), status.text, bt.lastEvent(),
            status.isProblem ? ZuveTheme::warnAmber() : ZuveTheme::textPrimary()};
}

FooterLook footerLook(const BluetoothManager& bt)
{
    // The fourth field is true while any file is queued or hashing.
    return {bt.isSending(), bt.overallProgress(), percentText(bt.overallProgress()),
            !bt.queue().isEmpty() || !bt.hashingFiles().isEmpty(),
            uploadButtonLabel(bt), canUpload(bt)};
}

} // namespace zd
