/*
 * Sends questions through the injected function and turns chat and audio notifications into
 * replied and spoke signals. Audio data frames gather in m_audioBuf until a control frame closes
 * the clip.
 */
#include "ReplyChannel.h"

#include "PuckFrames.h"
#include "PuckJson.h"

namespace zd {

ReplyChannel::ReplyChannel(std::function<void(const QByteArray&)> send, QObject* parent)
    : QObject(parent), m_send(std::move(send))
{
}

void ReplyChannel::ask(const QString& text)
{
    // A question that cannot be encoded, such as text with an unpaired surrogate, is dropped
    // without sending.
    if (const std::optional<QByteArray> question = encodePuckMessage({{QStringLiteral("q"), text}}))
        m_send(*question);
}

void ReplyChannel::handleChat(const QByteArray& value)
{
    const std::optional<QJsonObject> object = decodePuckObject(value);
    if (!object)
        return;
    const QJsonValue reply = object->value(QLatin1String("r"));
    if (reply.isString() && !reply.toString().isEmpty())
        emit replied(reply.toString());
}

void ReplyChannel::handleAudio(const QByteArray& value)
{
    const std::optional<PuckFrame> frame = splitPuckFrame(value);
    if (!frame)
        return;
    if (!frame->control) {
        m_audioBuf.append(frame->payload);
        return;
    }
    if (!frame->object)
        return;
    // Any well-formed control frame empties the buffer, so a start frame discards leftover data.
    // Only a frame with "end" emits, and never for an empty clip.
    const QByteArray clip = std::exchange(m_audioBuf, {});
    if (frame->object->contains(QLatin1String("end")) && !clip.isEmpty())
        emit spoke(clip);
}

} // namespace zd
