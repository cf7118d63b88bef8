#pragma once

#include "WorkEndNotice.h"
#include "ZuveSection.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zd {

class BluetoothManager;

// Tells the desktop (org.freedesktop.Notifications on the session bus) when an upload or a backup
// ends while the window is not the active one: the user left it to do something else. Choosing
// the notice raises the window and asks for the section that shows the work.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.Notifications";
    static constexpr const char* Path = "/org/freedesktop/Notifications";

    DesktopNotifications(BluetoothManager& bt, QWidget* window,
                         QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Sends `notice` unless the window is active. Without a notification service nothing happens.
    void tell(const WorkEndNotice& notice);

signals:
    // The user chose a notice about work that `section` shows; the window has been raised.
    void sectionRequested(zd::ZuveSection section);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    // Follows an upload from its start (connecting or sending) to its end.
    void followUpload();
    void backupStatusChanged();

    BluetoothManager& m_bt;
    QPointer<QWidget> m_window;
    QDBusConnection m_bus;
    QHash<uint, ZuveSection> m_shown;
    // The upload under way: the files that had ended before it, and the puck it sends to.
    bool m_uploading = false;
    QStringList m_endedBefore;
    QString m_sendingTo;
    QString m_backupStatus;
    QString m_backupFailure;
};

} // namespace zd
