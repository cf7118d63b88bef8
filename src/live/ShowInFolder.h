#pragma once

#include <QUrl>

namespace zd {

// Opens the folder of `file` in the desktop's file manager with the file selected, where the
// desktop offers that (the freedesktop FileManager1 service on the session bus); elsewhere it
// opens the folder. Returns at once: the answer is awaited off the call.
void showInFolder(const QUrl& file);

} // namespace zd
