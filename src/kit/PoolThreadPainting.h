#pragma once

#include <functional>

namespace zd {

// Runs `paint` on a thread of Qt's global thread pool and waits for it to finish.
//
// Qt's raster engine splits every large blend (an antialiased shape or a gradient over more than
// about a hundred spans) across that same pool and waits for the pieces, unless it is already
// running on one of the pool's threads. A picture of many such shapes, like a chart's strokes
// and gradient areas, drawn on the GUI thread wakes the pool and sleeps for every one of them; it
// costs far less processor time painted whole on one pool thread, which then blends everything
// itself. Only for pictures painted into a QImage: widgets paint on the GUI thread.
void paintOnPoolThread(const std::function<void()>& paint);

} // namespace zd
