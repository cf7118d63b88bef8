#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace zd {

// One running program per user, so that two windows never fight over the same puck. The first
// start holds a lock file in the user's private runtime folder and listens on a local socket
// beside it; a later start finds the lock held, sends "raise" over the socket, and ends. A lock
// or socket left behind by a run that crashed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray RaiseMessage = QByteArrayLiteral("raise\n");

    enum class Claim {
        First,      // this is the running program now
        HandedOver, // another one runs, and was told to come to the front
        NoAnswer,   // another one holds the lock but does not answer
    };

    // The user's runtime folder: $XDG_RUNTIME_DIR, or a private folder Qt makes when it is unset.
    static QString defaultFolder();

    explicit SingleInstance(QString folder, QObject* parent = nullptr);

    Claim claim();
    QString socketPath() const;

signals:
    // A later start asked for the window.
    void raiseRequested();

private:
    void listen();
    void readRequest(QLocalSocket* socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// Shows the window in front of the others and gives it the keyboard, also when it was minimised.
void bringToFront(QWidget& window);

} // namespace zd
