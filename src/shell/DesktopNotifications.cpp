/*
 * Watches the link's uploads and backups and, when either ends, sends a notice to the desktop's
 * notification service over D-Bus unless the window is active. followUpload and
 * backupStatusChanged each keep just enough state to see a start and an end; tell makes an
 * asynchronous Notify call and keeps the id the service returns against the notice's section in
 * m_shown. The service's ActionInvoked and NotificationClosed signals then look that id up, to
 * raise the window or to forget the notice.
 */
#include "DesktopNotifications.h"

#include "link/BluetoothManager.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace zd {

namespace {
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
} // namespace

// The backup status is seeded from the link's status at construction, so the first change is
// compared with a real earlier value.
DesktopNotifications::DesktopNotifications(BluetoothManager& bt, QWidget* window, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bt(bt), m_window(window), m_bus(std::move(bus)), m_backupStatus(bt.backupStatus())
{
    // An upload that cannot connect ends without ever sending: its start shows in the link's
    // state, its end in the queue.
    connect(&m_bt, &BluetoothManager::isSendingChanged, this, &DesktopNotifications::followUpload);
    connect(&m_bt, &BluetoothManager::queueChanged, this, &DesktopNotifications::followUpload);
    connect(&m_bt, &BluetoothManager::stateChanged, this, &DesktopNotifications::followUpload);
    connect(&m_bt, &BluetoothManager::backupStatusChanged, this, &DesktopNotifications::backupStatusChanged);
    connect(&m_bt.backup(), &BackupChannel::saveFailed, this, [this](const QString& reason) { m_backupFailure = reason; });
    // The slot signatures must match the D-Bus signals' arguments (uint and string, uint and
    // uint), or the signals are not delivered to these slots.
    m_bus.connect(QLatin1String(Service), QLatin1String(Path), Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(QLatin1String(Service), QLatin1String(Path), Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifications::followUpload()
{
    const UploadQueue& uploads = m_bt.uploads();
    // Not following yet: an upload starts once the queue holds one or is sending. The ids of files
    // already finished at that moment are kept, so the end notice is given the files that ended
    // before this upload apart from those it ended.
    if (!m_uploading) {
        if (!uploads.hasUpload() && !uploads.isSending())
            return;
        m_uploading = true;
        m_endedBefore.clear();
        for (const QueuedFile& file : uploads.files())
            if (!file.status.isUnfinished())
                m_endedBefore << file.id;
        // The puck's name is taken at the start and kept for the end notice; no selected device
        // gives an empty name.
        m_sendingTo = m_bt.selectedDeviceName().value_or(QString());
        return;
    }
    // Files queued during the upload wait for the next one: once the upload is gone, it is over.
    if (uploads.isSending() || (uploads.hasUpload() && uploads.unfinishedCount() > 0))
        return;
    // Following stops before the notice is built, so a later queue signal starts a fresh upload; a
    // notice of nullopt sends nothing.
    m_uploading = false;
    if (const auto notice = uploadEndNotice(uploads.files(), m_endedBefore, m_sendingTo))
        tell(*notice);
}

void DesktopNotifications::backupStatusChanged()
{
    // std::exchange stores the new status and returns the old, so a signal that repeats the same
    // status does nothing.
    const QString was = std::exchange(m_backupStatus, m_bt.backupStatus());
    if (was == m_backupStatus)
        return;
    // A new backup clears the last failure reason, so a reason caught from saveFailed reaches only
    // the end notice of the backup it came with.
    if (m_backupStatus == QLatin1String("backing")) {
        m_backupFailure.clear();
        return;
    }
    if (const auto notice = backupEndNotice(m_backupStatus, m_backupFailure, m_bt.lastBackupURL()))
        tell(*notice);
}

void DesktopNotifications::tell(const WorkEndNotice& notice)
{
    // The window is held by QPointer: once it is destroyed the pointer reads null and notices are
    // sent.
    if (m_window && m_window->isActiveWindow())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path), Interface,
                                                       QStringLiteral("Notify"));
    const QString app = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!app.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), app);
    // Notify takes app name, id to replace (0 for a new notice), icon, summary, body, actions as
    // key and label pairs, hints and a timeout, where -1 leaves the timeout to the server.
    call << QStringLiteral("ZireDozever") << uint(0) << app << notice.summary << notice.body
         << QStringList{DefaultAction, QCoreApplication::translate("Notices", "Show %1").arg(sectionLabel(notice.section))} << hints
         << int(-1);
    // Never a blocking call: the notification service may be slow, or absent.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The section is copied out because the reply comes later, after the notice reference may be
    // gone.
    const ZuveSection section = notice.section;
    // The id comes only in the reply; an invalid reply (no service, an error) records nothing, so
    // no action can be matched to that notice.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, section](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isValid())
            m_shown.insert(reply.value(), section);
        done->deleteLater();
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto found = m_shown.constFind(id);
    // The service signals about every notice, not only this object's: ids not in m_shown, and
    // actions other than the default, are ignored.
    if (found == m_shown.constEnd() || action != DefaultAction)
        return;
    const ZuveSection section = *found;
    // The top-level window is shown, raised and activated before the section is asked for.
    if (m_window) {
        m_window->window()->show();
        m_window->window()->raise();
        m_window->window()->activateWindow();
    }
    emit sectionRequested(section);
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    // Forgets the id whatever the close reason, so m_shown does not grow with every notice shown.
    m_shown.remove(id);
}

} // namespace zd
