#pragma once

#include "Central.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace zd {

// A discovered puck. Two records are the same puck when their ids are equal, whatever the name
// or signal strength.
struct ZuveDevice {
    QUuid id;
    QString name;
    int rssi = 0;
    PeripheralId peripheral; // what the central connects to and talks GATT with

    friend bool operator==(const ZuveDevice& a, const ZuveDevice& b) { return a.id == b.id; }
};

class LinkState {
public:
    enum class Kind {
        Selected,
        Connecting,
        Discovering,
        Connected,
        Idle,
        BluetoothOff,
        BluetoothUnavailable,
        Scanning,
        Disconnecting,
    };

    LinkState() = default; // idle

    static LinkState selected(ZuveDevice device) { return {Kind::Selected, std::move(device)}; }
    static LinkState connecting(ZuveDevice device) { return {Kind::Connecting, std::move(device)}; }
    static LinkState discovering(ZuveDevice device) { return {Kind::Discovering, std::move(device)}; }
    static LinkState connected(ZuveDevice device) { return {Kind::Connected, std::move(device)}; }
    static LinkState idle() { return {Kind::Idle, std::nullopt}; }
    static LinkState bluetoothOff() { return {Kind::BluetoothOff, std::nullopt}; }
    static LinkState bluetoothUnavailable() { return {Kind::BluetoothUnavailable, std::nullopt}; }
    static LinkState scanning() { return {Kind::Scanning, std::nullopt}; }
    static LinkState disconnecting() { return {Kind::Disconnecting, std::nullopt}; }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // The puck the state is about, for the four states that carry one.
    const std::optional<ZuveDevice>& device() const { return m_device; }

    std::optional<QString> deviceName() const;
    QString summary() const;
    // The same in the user's language, for the window; the log keeps summary().
    QString shownSummary() const;

    friend bool operator==(const LinkState& a, const LinkState& b)
    {
        return a.m_kind == b.m_kind && a.m_device == b.m_device;
    }

private:
    LinkState(Kind kind, std::optional<ZuveDevice> device) : m_kind(kind), m_device(std::move(device)) {}

    Kind m_kind = Kind::Idle;
    std::optional<ZuveDevice> m_device;
};

class TransferStatus {
public:
    enum class Kind { Failed, Pending, Sending, Finalizing, Done };

    TransferStatus() = default; // pending

    static TransferStatus failed(QString message) { return {Kind::Failed, std::move(message)}; }
    static TransferStatus pending() { return {Kind::Pending, {}}; }
    static TransferStatus sending() { return {Kind::Sending, {}}; }
    static TransferStatus finalizing() { return {Kind::Finalizing, {}}; }
    static TransferStatus done() { return {Kind::Done, {}}; }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // The reason of a failure; empty for the other kinds.
    const QString& message() const { return m_message; }
    // Pending, sending and finalizing files are still to be sent by an upload.
    bool isUnfinished() const { return m_kind == Kind::Pending || m_kind == Kind::Sending || m_kind == Kind::Finalizing; }

    friend bool operator==(const TransferStatus&, const TransferStatus&) = default;

private:
    TransferStatus(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind = Kind::Pending;
    QString m_message;
};

// One entry of the upload queue.
struct QueuedFile {
    QString id;
    QUrl url;
    QString name;
    qint64 size = 0;
    QString sha256;
    qint64 sentBytes = 0;
    TransferStatus status;

    friend bool operator==(const QueuedFile&, const QueuedFile&) = default;
};

// A dropped file whose digest is still being taken; it joins the upload queue once it has one.
struct HashingFile {
    QString id;
    QUrl url;
    QString name;
    qint64 size = 0; // as it was when dropped
    qint64 hashedBytes = 0;

    friend bool operator==(const HashingFile&, const HashingFile&) = default;
};

struct ChatLine {
    QString who;
    QString text;
    friend bool operator==(const ChatLine&, const ChatLine&) = default;
};

// One decoded telemetry notification; a new one replaces the previous one whole.
struct PuckTelemetry {
    std::optional<double> temp;
    std::optional<double> memUsed;
    std::optional<double> memTotal;
    std::optional<qint64> models;
    std::optional<qint64> uptime;
    std::optional<double> load;
    qint64 egress = 0;
    QList<ChatLine> chat;
};

} // namespace zd

Q_DECLARE_METATYPE(zd::ZuveDevice)
Q_DECLARE_METATYPE(zd::LinkState)
Q_DECLARE_METATYPE(zd::QueuedFile)
Q_DECLARE_METATYPE(zd::HashingFile)
Q_DECLARE_METATYPE(zd::PuckTelemetry)
Q_DECLARE_METATYPE(zd::BluetoothAvailability)
