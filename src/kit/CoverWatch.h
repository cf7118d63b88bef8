#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>

class QWindow;

namespace zd {

// Whether a window is fully covered by others, where the display says so: an X11 server without
// a compositor reports it when asked. Elsewhere a window is never known to be covered, and what
// the platform does for covered windows (stop exposing them) is all there is.
class CoverWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static CoverWatch& instance();

    // Asks the display to report when `window` becomes covered or visible again.
    void watch(QWindow* window);
    bool isCovered(const QWindow* window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed();

private:
    CoverWatch() = default;

    QHash<quintptr, bool> m_covered; // by native window id
};

} // namespace zd
