// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/x11/x11_screen.h"

#include "platform/desktop/colours.h"
#include "platform/desktop/decoders/x11_pixel.h"
#include "platform/desktop/x11/x11_connection.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace desktop {
namespace {

using xcb::take;

// Finds a screen by its place in the setup's list, the order askPointer() walks too, so a
// ScreenPoint's number leads back to its root. Past the end gives null. The result points into the
// connection's setup data: nobody frees it, and it dies with the connection.
xcb_screen_t *screenAt(xcb_connection_t *connection, int index)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i) {
        if (i == index)
            return it.data;
    }
    return nullptr;
}

// Visuals are listed under their depths, hence the two loops. The screen must not be null; an id
// it does not list gives null.
const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}

// The bits a pixel of this depth takes up in an image, which can be more than the depth: depth 24
// is commonly stored in 32. A depth without a listed format gives 0, which takePixel() turns down.
int bitsPerPixel(xcb_connection_t *connection, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

std::vector<xcb_query_pointer_cookie_t> askPointer(xcb_connection_t *connection)
{
    // Every X screen is asked at once; the pointer is on the one that says so.
    std::vector<xcb_query_pointer_cookie_t> cookies;
    // One cookie per root in screen order, so a cookie's index is its screen's number in
    // takePointer().
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        cookies.push_back(xcb_query_pointer(connection, it.data->root));
    return cookies;
}

std::optional<ScreenPoint> takePointer(xcb_connection_t *connection,
                                       const std::vector<xcb_query_pointer_cookie_t> &cookies)
{
    std::optional<ScreenPoint> found;
    // The loop runs on after a hit because a reply nobody takes would stay queued in the
    // connection. With the pointer on the second of two screens, the first reply has same_screen
    // unset and the second gives screen 1.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const auto reply = take(&xcb_query_pointer_reply, connection, cookies[i]);
        if (reply && reply->same_screen && !found)
            found = ScreenPoint{int(i), QPoint(reply->root_x, reply->root_y)};
    }
    return found;
}

std::optional<xcb_get_image_cookie_t> askPixel(xcb_connection_t *connection,
                                               const ScreenPoint &point)
{
    const xcb_screen_t *screen = screenAt(connection, point.screen);
    if (!screen)
        return std::nullopt;
    // Only sends the request. If the server refuses the place, take() frees the error and
    // takePixel() sees a null image.
    return xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                         std::int16_t(point.position.x()), std::int16_t(point.position.y()), 1, 1,
                         ~0u);
}

std::optional<colour::ColourValue> takePixel(xcb_connection_t *connection, int screenIndex,
                                             xcb_get_image_cookie_t cookie)
{
    const auto image = take(&xcb_get_image_reply, connection, cookie);
    if (!image)
        return std::nullopt;
    const xcb_visualtype_t *visual = findVisual(screenAt(connection, screenIndex), image->visual);
    const int bits = bitsPerPixel(connection, image->depth);
    const int bytes = bits / 8;
    // Only true and direct colour visuals describe a pixel by fixed masks. The pixel must be 1 to
    // 4 whole bytes, all present in the reply: 32 bits give 4 bytes and pass, 4 bits fail the
    // remainder test, and 0 bits give 0 bytes and fail.
    if (!visual ||
        (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
         visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) ||
        bits % 8 != 0 || bytes < 1 || bytes > 4 || xcb_get_image_data_length(image.get()) < bytes)
        return std::nullopt;
    const bool lsbFirst = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    return decodeX11Pixel(xcb_get_image_data(image.get()), bytes, lsbFirst,
                          {visual->red_mask, visual->green_mask, visual->blue_mask});
}

} // namespace

X11Screen::X11Screen()
{
    // Qt's own connection serves where no connection of its own can be had.
    m_connection = xcb::connectToQtDisplay();
    // Remembers who closes the connection: the destructor must leave Qt's own open.
    m_ownConnection = m_connection != nullptr;
    if (!m_connection)
        m_connection = xcb::qtConnection();
}

X11Screen::~X11Screen()
{
    if (m_ownConnection)
        xcb_disconnect(m_connection);
}

std::optional<ScreenPoint> X11Screen::cursorPos() const
{
    if (!m_connection)
        return std::nullopt;
    return takePointer(m_connection, askPointer(m_connection));
}

std::optional<colour::ColourValue> X11Screen::pixel(const ScreenPoint &point) const
{
    if (!m_connection)
        return std::nullopt;
    const auto cookie = askPixel(m_connection, point);
    return cookie ? takePixel(m_connection, point.screen, *cookie) : std::nullopt;
}

std::optional<colour::ColourValue> X11Screen::pixelUnderPointer()
{
    if (!m_connection)
        return std::nullopt;
    // The server sends every client a few events unasked (keyboard mapping changes); this
    // connection has no use for them.
    if (m_ownConnection) {
        // Takes only events xcb has already read, without going to the socket. On Qt's connection
        // this would swallow events meant for Qt.
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection))
            std::free(event);
    }
    // The pixel where the pointer was last time is asked for together with the pointer, so
    // a pointer at rest costs one round trip to the server rather than two. The server
    // answers in order, so when the pointer has not moved that pixel is the current one.
    const auto pointerCookies = askPointer(m_connection);
    // Empty on the first read and after one that found no pointer; the pixel then costs a second
    // round trip.
    const auto guess = m_lastPointer ? askPixel(m_connection, *m_lastPointer) : std::nullopt;
    const std::optional<ScreenPoint> pointer = takePointer(m_connection, pointerCookies);
    // Compared before m_lastPointer is overwritten below.
    const bool still = pointer && m_lastPointer && pointer->screen == m_lastPointer->screen &&
                       pointer->position == m_lastPointer->position;
    // An unwanted guess is discarded so that its reply does not stay queued in the connection.
    if (guess && !still)
        xcb_discard_reply(m_connection, guess->sequence);
    m_lastPointer = pointer;
    if (!pointer)
        return std::nullopt;
    if (guess && still)
        return takePixel(m_connection, pointer->screen, *guess);
    // After a move from (100, 200) to (101, 200) the new place is asked for here; if the pointer
    // then rests, the next read guesses (101, 200) and is right.
    return pixel(*pointer);
}

} // namespace desktop
