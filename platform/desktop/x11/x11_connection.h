// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the X11 readers share: connections to the display Qt runs on, and replies taken with
// their errors.
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace desktop::xcb {

template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes a reply and any error in its place: errors are the caller's to judge, not left for Qt's
// event queue to complain about.
template<typename Reply, typename Cookie>
ReplyPtr<Reply> take(Reply *(*replyFunction)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                     xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply *reply = replyFunction(connection, cookie, &error);
    std::free(error);
    return ReplyPtr<Reply>(reply, &std::free);
}

// Qt's own connection; null where Qt does not run on X11 (or runs offscreen).
xcb_connection_t *qtConnection();

// A connection of the caller's own to the display Qt runs on, also when that is not $DISPLAY;
// null where Qt has no X11 display or the server cannot be reached. The caller disconnects it.
xcb_connection_t *connectToQtDisplay();

// The atom of `name`, XCB_ATOM_NONE where the server gives none.
xcb_atom_t atom(xcb_connection_t *connection, const char *name);

} // namespace desktop::xcb
