#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace zd {

// One running program per user, so that two windows never fight over the same puck. The first
// start holds a lock file in the user's private runtime folder and listens on a local socket
// beside it; a later start finds the lock held, hands its request (come to the front, and queue
// these files) over the socket, waits for the first to acknowledge it, and ends. A lock or socket
// left behind by a run that crashed is taken over.
//
// On the socket, each request is one line of JSON, {"version":1,"files":["/abs/path",…]}, and the
// first answers each with the line {"version":1,"ok":true}. A later start that gets no answer
// says so rather than pretend it handed over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int ProtocolVersion = 1;
    // A request longer than this is not from us.
    static constexpr qint64 MaxRequestBytes = 1 << 20;

    enum class Claim {
        First,      // this is the running program now
        HandedOver, // another one runs, and took the request
        NoAnswer,   // another one holds the lock but does not answer
    };

    // The line a later start sends, and the one the first answers with.
    static QByteArray request(const QStringList& files);
    static QByteArray acknowledgement();
    // The absolute paths a request line names; nothing when the line is not a request.
    static std::optional<QStringList> filesOf(const QByteArray& line);

    // The user's runtime folder: $XDG_RUNTIME_DIR, or a private folder Qt makes when it is unset.
    static QString defaultFolder();

    explicit SingleInstance(QString folder, QObject* parent = nullptr);

    // `files` (absolute paths) are handed to the running program when there is one.
    Claim claim(const QStringList& files = {});
    QString socketPath() const;

signals:
    // A later start asked for the window.
    void raiseRequested();
    // ... and to queue these files (absolute paths) for upload.
    void filesRequested(const QStringList& files);

private:
    void listen();
    Claim handOver(const QStringList& files);
    void readRequest(QLocalSocket* socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// Shows the window in front of the others and gives it the keyboard, also when it was minimised.
void bringToFront(QWidget& window);

} // namespace zd
