#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace zd {

// One notification of a framed channel (reply audio, backup): a type byte, 0x00 for a control
// frame holding a JSON object and anything else for data, then the payload.
struct PuckFrame {
    bool control = false;
    QByteArrayView payload;            // valid while the notification's bytes are
    std::optional<QJsonObject> object; // a control frame's JSON object, if it holds one
};

// Nothing for an empty notification, which carries no frame at all.
std::optional<PuckFrame> splitPuckFrame(const QByteArray& notification);

} // namespace zd
