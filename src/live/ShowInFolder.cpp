/*
 * Shows a file in its folder. It first makes the freedesktop FileManager1 ShowItems call on the
 * session bus. If that fails or no bus is connected, it opens the containing folder through
 * QDesktopServices instead, and it reports the outcome to an optional callback.
 */
#include "ShowInFolder.h"

#include "core/ShownPath.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace zd {

namespace {

void askFileManager(const QUrl& file, std::function<void(bool)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus the answer comes at once, before askFileManager returns.
    if (!bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{file.toString()} << QString();
    // The watcher has no parent; the finished handler deletes it, and any error reply counts as
    // not shown.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* reply) {
                         answered(!reply->isError());
                         reply->deleteLater();
                     });
}

} // namespace

FolderDesktop FolderDesktop::system()
{
    return {askFileManager, [](const QUrl& folder) { return QDesktopServices::openUrl(folder); }};
}

void showInFolder(const QUrl& file, std::function<void(bool shown)> done, const FolderDesktop& desktop)
{
    // For /home/u/b.zip the folder is /home/u.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    // No file manager answers for the desktop: open the folder the ordinary way.
    desktop.showItems(file, [folder, openFolder = desktop.openFolder, done = std::move(done)](bool shown) {
        if (!shown)
            shown = openFolder(folder);
        if (done)
            done(shown);
    });
}

QString folderNotShownNotice(const QUrl& file, const QString& what)
{
    // Both placeholders are filled in one pass, so a `what` containing %2 is not substituted
    // again.
    return QCoreApplication::translate("Live", "No program to show folders — %1 is at %2").arg(what, homeShortened(file.toLocalFile()));
}

} // namespace zd
