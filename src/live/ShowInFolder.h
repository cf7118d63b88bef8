#pragma once

#include <QUrl>

#include <functional>

namespace zd {

// The two ways the desktop is asked to show a file; tests script their answers.
struct FolderDesktop {
    // Asks the desktop's file manager to show `file` selected; `answered(true)` once it has,
    // `answered(false)` when none answers. May answer later, on the main thread.
    std::function<void(const QUrl& file, std::function<void(bool)> answered)> showItems;
    // Opens `folder` with the desktop's handler of folders; false when there is none.
    std::function<bool(const QUrl& folder)> openFolder;

    // The freedesktop FileManager1 service on the session bus, and the desktop's opener of URLs.
    static FolderDesktop system();
};

// Opens the folder of `file` in the desktop's file manager with the file selected, where the
// desktop offers that; elsewhere it opens the folder. Returns at once; `done` is told later, on
// the main thread, whether either way worked.
void showInFolder(const QUrl& file, std::function<void(bool shown)> done = {},
                  const FolderDesktop& desktop = FolderDesktop::system());

// What the window says when neither way worked: that, and where the file (`what`: "the backup")
// is, so it can be found by hand.
QString folderNotShownNotice(const QUrl& file, const QString& what);

} // namespace zd
