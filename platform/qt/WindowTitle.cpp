// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WindowTitle.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <qpa/qplatformnativeinterface.h>

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cstring>

namespace platform {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The atom is created if the server lacks it (only_if_exists is 0). This waits for the
    // server's reply.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    // xcb allocates the reply with malloc, so the caller frees it.
    std::free(reply);
    return atom;
}

void EmptyX11Name(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // _NET_WM_NAME is written only when both looked-up atoms resolved. WM_NAME and STRING are
    // predefined atoms, so WM_NAME is always written.
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    // The flush sends the requests now, so they reach the server after Qt's own naming.
    xcb_flush(connection);
}

void EmptyWaylandTitle(QWidget* window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QWindow* handle = window->windowHandle();
    if (!native || !handle)
        return;
    // The toplevel of the xdg-shell protocol, whose request set_title (number 2, after destroy
    // and set_parent) takes the title as one string.
    auto* toplevel = static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", handle));
    if (!toplevel)
        return;
    constexpr uint32_t setTitle = 2;
    // The empty string is marshalled as set_title's single argument.
    wl_proxy_marshal(toplevel, setTitle, "");
    if (auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")))
        wl_display_flush(display);
}

}

void KeepEmptyTitleEmpty(QWidget* window)
{
    // Only a visible top-level window with an empty title is renamed. Every other window is left
    // as Qt made it.
    if (!window->isWindow() || !window->windowTitle().isEmpty() || !window->isVisible())
        return;
    const QString platform = QGuiApplication::platformName();
    // Qt names its X11 plugin "xcb". Its Wayland plugins all begin with "wayland".
    if (platform == QLatin1String("xcb"))
        EmptyX11Name(window);
    else if (platform.startsWith(QLatin1String("wayland")))
        EmptyWaylandTitle(window);
}

}
