/*
 * Tracks whether X11 windows are fully obscured. watch() records a window as uncovered and adds
 * visibility reports to its event mask. The single instance's native event filter reads the
 * server's visibility notifications for recorded windows and emits changed() when one flips.
 * isCovered() answers from that record, so unrecorded windows, and windows on other platforms,
 * read as uncovered.
 */
#include "CoverWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace zd {

CoverWatch& CoverWatch::instance()
{
    // Made once, on first use, and kept for the rest of the process; the filter is installed only
    // if an application exists at that moment.
    static CoverWatch* watch = [] {
        auto* made = new CoverWatch;
        if (qApp)
            qApp->installNativeEventFilter(made);
        return made;
    }();
    return *watch;
}

void CoverWatch::watch(QWindow* window)
{
    if (!qGuiApp || !window || QGuiApplication::platformName() != u"xcb")
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const auto id = quintptr(window->winId());
    if (m_covered.contains(id))
        return;
    // Recorded before the server is asked, so a repeated call returns early even when the
    // attribute query below fails.
    m_covered.insert(id, false);
    // Add visibility reports to the events the window already asks for.
    xcb_connection_t* connection = x11->connection();
    const auto xid = xcb_window_t(id);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xid), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, xid, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool CoverWatch::isCovered(const QWindow* window) const
{
    return window && window->handle() && m_covered.value(quintptr(window->winId()), false);
}

bool CoverWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client, and masking it lets those
    // count as well.
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    const auto id = quintptr(visibility->window);
    if (!m_covered.contains(id))
        return false;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (m_covered.value(id) != covered) {
        m_covered.insert(id, covered);
        emit changed();
    }
    return false;
}

} // namespace zd
