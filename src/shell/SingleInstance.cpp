#include "SingleInstance.h"

#include <QDir>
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
constexpr int WRITE_WAIT_MS = 2000;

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

SingleInstance::Claim SingleInstance::claim()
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
    for (int attempt = 0; attempt < CONNECT_ATTEMPTS; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(CONNECT_WAIT_MS)) {
            socket.write(RaiseMessage);
            if (socket.waitForBytesWritten(WRITE_WAIT_MS) || socket.bytesToWrite() == 0) {
                socket.disconnectFromServer();
                return Claim::HandedOver;
            }
        }
        QThread::msleep(CONNECT_WAIT_MS);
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
        if (socket->readLine(64) == RaiseMessage)
            emit raiseRequested();
    }
    // Nothing a later start sends is longer than a line: anything else is not ours.
    if (socket->bytesAvailable() > 64)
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
