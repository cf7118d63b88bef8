/*
 * Tells a paint into the window's backing store from a grab by comparing paint engines.
 */
#include "WindowPainting.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

namespace zd {

bool paintsTheWindow(const QWidget& widget, const QPainter& painter)
{
    QBackingStore* store = widget.window()->backingStore();
    return store && store->paintDevice() && painter.paintEngine() == store->paintDevice()->paintEngine();
}

} // namespace zd
