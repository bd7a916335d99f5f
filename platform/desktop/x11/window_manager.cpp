// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/x11/window_manager.h"

#if MIRVAL_HAVE_XCB
#include "platform/desktop/decoders/window_properties.h"
#include "platform/desktop/x11/x11_connection.h"

#include <algorithm>
#endif

namespace desktop {

#if MIRVAL_HAVE_XCB
namespace {

// The 32-bit values of a window's property.
std::vector<std::uint32_t> values(xcb_connection_t *connection, xcb_window_t window,
                                  xcb_atom_t property)
{
    const auto reply = xcb::take(
        &xcb_get_property_reply, connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096));
    if (!reply)
        return {};
    return cardinalsOf(reply->format, xcb_get_property_value(reply.get()),
                       xcb_get_property_value_length(reply.get()));
}

bool x11WindowManagerMaximises(xcb_connection_t *connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // A window manager that follows the desktop conventions names a window of its own on the
    // root, which names itself again, and lists the states it supports.
    const xcb_atom_t check = xcb::atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto named = values(connection, root, check);
    if (named.empty() || values(connection, named.front(), check) != named)
        return false;
    const auto supported = values(connection, root, xcb::atom(connection, "_NET_SUPPORTED"));
    const auto supports = [&](const char *name) {
        return std::find(supported.begin(), supported.end(), xcb::atom(connection, name)) !=
               supported.end();
    };
    return supports("_NET_WM_STATE_MAXIMIZED_VERT") && supports("_NET_WM_STATE_MAXIMIZED_HORZ");
}

} // namespace
#endif

bool windowManagerMaximises()
{
#if MIRVAL_HAVE_XCB
    if (xcb_connection_t *connection = xcb::qtConnection())
        return x11WindowManagerMaximises(connection);
#endif
    return true;
}

} // namespace desktop
