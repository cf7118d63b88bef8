#pragma once

#include <QFunctionPointer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zd {

// A part of the program built as a library of its own and loaded once the window's first frame is
// out, not when the program starts: the desktop's sound and speech stacks (Qt Multimedia,
// PulseAudio, pocketsphinx and its numeric libraries) take the program longer to map and set up
// than everything else it links together.
//
// A library is looked for in the program's module folder, which lies where the installed layout
// puts it relative to the program; a program that does not sit in that layout (a test or tool in
// the build tree) finds the build's module folder instead.
class LateLibrary {
public:
    // `name` is the library's file name without ".so".
    explicit LateLibrary(const QString& name);
    ~LateLibrary();
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Starts loading on Qt's pool once the first frame is out (see FirstFrame.h) and
    // calls `loaded` on `context`'s thread when done, with whether it worked. Called for each
    // library at most once.
    void whenLoaded(QObject* context, std::function<void(bool loaded)> loaded);
    // The library's entry `symbol`, loading the library now, or waiting for the load under way,
    // when it is not loaded yet. Null when the library or the symbol cannot be found.
    QFunctionPointer resolve(const char* symbol);
    // Why the library could not be loaded; empty while it loads or when it did.
    QString errorString() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace zd
