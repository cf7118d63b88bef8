#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace zd {

namespace {

// How long a later start waits for the first to take its message. The first may have taken the
// lock a moment ago and not be listening yet, so connecting is tried a few times.
constexpr int CONNECT_ATTEMPTS = 10;
constexpr int CONNECT_WAIT_MS = 300;
// A first start answers as soon as its event loop runs, which on a busy machine can be a few
// seconds after it took the lock; one that is stopped or hung never does, and the user is told
// after this long.
constexpr int ANSWER_WAIT_MS = 5000;

} // namespace

QString SingleInstance::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder))
{
    // Only this user may talk to the running program.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("ZireDozever.socket"));
}

QByteArray SingleInstance::request(const QStringList& files)
{
    const QJsonObject message{{QStringLiteral("version"), ProtocolVersion},
                              {QStringLiteral("files"), QJsonArray::fromStringList(files)}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray SingleInstance::acknowledgement()
{
    const QJsonObject message{{QStringLiteral("version"), ProtocolVersion}, {QStringLiteral("ok"), true}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> SingleInstance::filesOf(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject message = document.object();
    if (!document.isObject() || message.value(QStringLiteral("version")).toInt() != ProtocolVersion
        || !message.value(QStringLiteral("files")).isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue& file : message.value(QStringLiteral("files")).toArray()) {
        // Only a path that means the same here as where it was named.
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        files.append(file.toString());
    }
    return files;
}

SingleInstance::Claim SingleInstance::claim(const QStringList& files)
{
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("ZireDozever.lock")));
    // Held for the whole run, however long: only a holder that is gone makes a lock stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // No lock can be made here at all: run, without guarding against a second start.
        std::fprintf(stderr, "ZireDozever: cannot lock %s; a second start will not be noticed\n",
                     qPrintable(m_lock->fileName()));
        m_lock.reset();
        listen();
        return Claim::First;
    }
    m_lock.reset();
    return handOver(files);
}

SingleInstance::Claim SingleInstance::handOver(const QStringList& files)
{
    for (int attempt = 0; attempt < CONNECT_ATTEMPTS; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(CONNECT_WAIT_MS)) {
            QThread::msleep(CONNECT_WAIT_MS);
            continue;
        }
        // Connected is not answered: a stopped program's socket still takes the connection and
        // the bytes. Only its acknowledgement says it got them; sending again could queue the
        // files twice, so there is no second try.
        socket.write(request(files));
        const QDeadlineTimer deadline(ANSWER_WAIT_MS);
        while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            socket.waitForReadyRead(int(deadline.remainingTime()));
        const bool answered = socket.canReadLine() && socket.readLine(MaxRequestBytes) == acknowledgement();
        socket.abort();
        return answered ? Claim::HandedOver : Claim::NoAnswer;
    }
    return Claim::NoAnswer;
}

void SingleInstance::listen()
{
    // A socket file left by a run that crashed would keep the name taken; the lock says that run
    // is gone.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath()))
        std::fprintf(stderr, "ZireDozever: cannot listen on %s (%s); a second start will not find this one\n",
                     qPrintable(socketPath()), qPrintable(m_server.errorString()));
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const std::optional<QStringList> files = filesOf(socket->readLine(MaxRequestBytes));
        if (!files) {
            // Not ours: whoever it is gets nothing more from us.
            socket->abort();
            return;
        }
        socket->write(acknowledgement());
        emit raiseRequested();
        if (!files->isEmpty())
            emit filesRequested(*files);
    }
    if (socket->bytesAvailable() > MaxRequestBytes)
        socket->abort();
}

void bringToFront(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace zd
