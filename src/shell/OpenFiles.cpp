/*
 * Turns absolute paths into file URLs, switches the shell to Transfer and enqueues them on the
 * link as one batch; an empty list changes nothing.
 */
#include "OpenFiles.h"

#include "ShellState.h"

#include "link/BluetoothManager.h"

#include <QUrl>

namespace zd {

void queueFilesForUpload(ShellState& shell, BluetoothManager& bt, const QStringList& absolutePaths)
{
    if (absolutePaths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : absolutePaths)
        urls.append(QUrl::fromLocalFile(path));
    shell.setSection(ZuveSection::Transfer);
    bt.enqueue(urls);
}

} // namespace zd
