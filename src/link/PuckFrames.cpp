/*
 * Splits a notification at its type byte and keeps the rest as a view into the caller's bytes,
 * parsing that rest as JSON only for control frames.
 */
#include "PuckFrames.h"

#include "PuckJson.h"

namespace zd {

std::optional<PuckFrame> splitPuckFrame(const QByteArray& notification)
{
    if (notification.isEmpty())
        return std::nullopt;
    PuckFrame frame;
    frame.control = notification.front() == '\0';
    frame.payload = QByteArrayView(notification).sliced(1);
    if (frame.control)
        frame.object = decodePuckObject(frame.payload.toByteArray());
    return frame;
}

} // namespace zd
