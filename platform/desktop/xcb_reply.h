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

} // namespace desktop::xcb
