#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace zd {

// Talking to the puck's assistant: a question goes out as text on the chat characteristic; the
// answer comes back as text on the same characteristic and, when the puck speaks it, as an audio
// clip assembled from the framed audio channel. Malformed notifications are dropped silently.
class ReplyChannel : public QObject {
    Q_OBJECT
public:
    // `send` writes a question's bytes to the connected puck's chat characteristic, or does
    // nothing when no puck is there to take it.
    explicit ReplyChannel(std::function<void(const QByteArray&)> send, QObject* parent = nullptr);

    // Asks the puck; the answer, if any, comes as `replied` and maybe `spoke`.
    void ask(const QString& text);

    // One notification of the chat characteristic, and one frame of the audio characteristic.
    void handleChat(const QByteArray& value);
    void handleAudio(const QByteArray& value);

signals:
    // Emitted from inside the handler that completed them, on the main thread.
    void replied(const QString& text);
    void spoke(const QByteArray& clip);

private:
    std::function<void(const QByteArray&)> m_send;
    QByteArray m_audioBuf; // the clip being assembled, since the last start frame
};

} // namespace zd
