#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zd {

// Compact UTF-8 JSON for a message to the puck. Values may be strings, integers, booleans and
// finite numbers; anything else (or text that is not valid Unicode) cannot be sent as JSON and
// gives no bytes, so that nothing half-formed ever reaches the puck.
std::optional<QByteArray> encodePuckMessage(const QVariantMap& message);

// A notification that must hold a JSON object; anything else (bad JSON, an array, a scalar)
// gives nothing.
std::optional<QJsonObject> decodePuckObject(const QByteArray& bytes);

// A JSON number that is a whole number within the signed 64-bit range; nothing otherwise.
std::optional<qint64> exactInteger(const QJsonValue& value);

// The puck's answer to a control message.
struct ControlAck {
    QString resp;
    bool ok = false;
    QString msg;
};

// Reads "resp", "ok" and "msg", each optional: "ok" counts only as a JSON boolean, and without
// one the answer is positive exactly when "resp" is "ok".
ControlAck readControlAck(const QJsonObject& object);

} // namespace zd
