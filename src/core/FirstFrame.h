#pragma once

#include <QObject>

#include <functional>

namespace zd {

// Work that would hold up the window's first frame (loading libraries, looking up the icon theme)
// waits until that frame is out. Main thread only.

// Runs `step` once the first frame is out: later in this turn's event loop if it already is.
// Dropped when `context` goes first.
void whenFirstFrameIsOut(QObject* context, std::function<void()> step);

// The window's first frame has been painted and handed to the display: waiting steps run.
void firstFrameIsOut();

} // namespace zd
