/*
 * Tells whether a request to maximise a window will be honoured. On an X11 connection it reads
 * properties of the root window: first the proof that a window manager is running, then its list
 * of supported states, which must hold both maximised directions. On other platforms, or in a
 * build without XCB, the answer is true. The X11 questions are blocking round trips to the server.
 */
#include "platform/desktop/window_manager.h"

#if MIRVAL_HAVE_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace desktop {

#if MIRVAL_HAVE_XCB
namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// Interns the name, creating the atom if the server does not have it yet; a failed request gives
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property.
std::vector<std::uint32_t> values(xcb_connection_t *connection, xcb_window_t window,
                                  xcb_atom_t property)
{
    // The limit of 4096 counts four-byte units, so at most 16384 bytes are read. The reply is
    // malloc'd by xcb, hence std::free as its deleter.
    const Reply reply(xcb_get_property_reply(connection,
                                             xcb_get_property(connection, 0, window, property,
                                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                             nullptr),
                      &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes at format 32 here: 16 bytes make 4 values. The vector copies them
    // before the reply is freed.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

bool x11WindowManagerMaximises(xcb_connection_t *connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // A window manager that follows the desktop conventions names a window of its own on the
    // root, which names itself again, and lists the states it supports.
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto named = values(connection, root, check);
    // A window manager that died may leave its window's id on the root. Reading that dead window
    // gives an empty list, which differs from the root's, so the stale id is not believed.
    if (named.empty() || values(connection, named.front(), check) != named)
        return false;
    const auto supported = values(connection, root, atom(connection, "_NET_SUPPORTED"));
    const auto supports = [&](const char *name) {
        return std::find(supported.begin(), supported.end(), atom(connection, name)) !=
               supported.end();
    };
    // Both are needed, since maximising in one direction alone would not fill the screen.
    return supports("_NET_WM_STATE_MAXIMIZED_VERT") && supports("_NET_WM_STATE_MAXIMIZED_HORZ");
}

} // namespace
#endif

// Needs the application object to exist, as the X11 interface is asked of qGuiApp.
bool windowManagerMaximises()
{
#if MIRVAL_HAVE_XCB
    // The offscreen platform offers the interface without a connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        return x11WindowManagerMaximises(x11->connection());
#endif
    return true;
}

} // namespace desktop
