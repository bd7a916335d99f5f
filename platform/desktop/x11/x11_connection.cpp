// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/x11/x11_connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

// Last: Xlib defines macros that Qt's headers must not see.
#include <X11/Xlib.h>

namespace desktop::xcb {

xcb_connection_t *qtConnection()
{
    // The offscreen platform offers the interface without a connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_connection_t *connectToQtDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    const char *name = x11->display() ? XDisplayString(x11->display()) : nullptr;
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = take(&xcb_intern_atom_reply, connection,
                            xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace desktop::xcb
