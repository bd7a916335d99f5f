/*
 * Finds the mouse pointer and reads the colour of one display pixel, over XCB when the build has
 * it and Qt runs on X11, otherwise through Qt's own screen calls. The constructor settles which
 * way by whether it obtains a connection, and both reads test that same pointer. A point from the
 * position read is meant for the pixel read: over XCB it holds a screen index and root window
 * pixels, otherwise Qt's global position with an index of 0 that goes unused.
 */
#include "platform/screen.h"

#include "platform/colours.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#if MIRVAL_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>
#endif

namespace platform {

#if MIRVAL_HAVE_XCB
namespace {

template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> ReplyPtr<Reply> adopt(Reply *reply)
{
    // XCB allocates replies with malloc and leaves them to the caller, so free is the matching
    // deleter. A null reply gives an empty pointer.
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_screen_t *screenAt(xcb_connection_t *connection, int index)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i) {
        if (i == index)
            return it.data;
    }
    return nullptr;
}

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

// The storage size can exceed the depth: 24-bit pixels are commonly stored in 32 bits. An unlisted
// depth gives 0, which the pixel read refuses.
int bitsPerPixel(xcb_connection_t *connection, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// One channel of a true-colour pixel, scaled to 0..255.
int channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // With mask 0xF800 the shift is 11 and the width 5 bits, so a raw 16 becomes (16 * 255 + 15) /
    // 31 = 132 and 31 becomes 255. Wider channels keep their top eight bits: 1023 in ten bits
    // gives 255. A zero mask has to leave earlier, since its shift would be 32.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8)
        return int(value >> (bits - 8));
    const std::uint32_t maximum = (1u << bits) - 1;
    return int((value * 255 + maximum / 2) / maximum);
}

} // namespace
#endif

DisplayContext::DisplayContext()
{
#if MIRVAL_HAVE_XCB
    // The connection belongs to Qt and must not be closed here. The application object has to
    // exist already; on another platform the interface is null.
    if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        m_connection = x11->connection();
#endif
}

std::optional<ScreenPoint> DisplayContext::cursorPos() const
{
#if MIRVAL_HAVE_XCB
    if (m_connection) {
        // Ask every X screen at once; the pointer is on the one that says so.
        std::vector<xcb_query_pointer_cookie_t> cookies;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
             xcb_screen_next(&it))
            cookies.push_back(xcb_query_pointer(m_connection, it.data->root));
        std::optional<ScreenPoint> found;
        // The loop runs on after a match so that every reply is collected and freed.
        for (int i = 0; i < int(cookies.size()); ++i) {
            xcb_generic_error_t *error = nullptr;
            const auto reply =
                adopt(xcb_query_pointer_reply(m_connection, cookies[std::size_t(i)], &error));
            std::free(error);
            if (reply && reply->same_screen && !found)
                found = ScreenPoint{i, QPoint(reply->root_x, reply->root_y)};
        }
        return found;
    }
#endif
    const QPoint position = QCursor::pos();
    if (!QGuiApplication::screenAt(position))
        return std::nullopt;
    return ScreenPoint{0, position};
}

std::optional<colour::ColourValue> DisplayContext::pixel(const ScreenPoint &point) const
{
#if MIRVAL_HAVE_XCB
    if (m_connection) {
        xcb_screen_t *screen = screenAt(m_connection, point.screen);
        if (!screen)
            return std::nullopt;
        const auto x = std::int16_t(point.position.x()), y = std::int16_t(point.position.y());
        // An error is taken here, not left for Qt's event queue to complain about.
        xcb_generic_error_t *error = nullptr;
        // The request fails, for instance, for a pixel outside the root window; the reply is then
        // null and the result is nothing.
        const auto image = adopt(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, 1, 1, ~0u),
            &error));
        std::free(error);
        if (!image)
            return std::nullopt;
        const xcb_visualtype_t *visual = findVisual(screen, image->visual);
        const int bits = bitsPerPixel(m_connection, image->depth);
        const int bytes = bits / 8;
        // Only these visual classes describe a pixel by channel masks, and the assembly below
        // needs one to four whole bytes, all present in the reply.
        if (!visual ||
            (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
             visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) ||
            bits % 8 != 0 || bytes < 1 || bytes > 4 ||
            xcb_get_image_data_length(image.get()) < bytes)
            return std::nullopt;
        const std::uint8_t *data = xcb_get_image_data(image.get());
        const bool lsbFirst =
            xcb_get_setup(m_connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        // Bytes 00 80 FF 00 sent least significant first, or 00 FF 80 00 sent the other way, both
        // give 0x00FF8000.
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t(data[lsbFirst ? i : bytes - 1 - i]) << (8 * i);
        return colour::compose(channel(value, visual->red_mask), channel(value, visual->green_mask),
                               channel(value, visual->blue_mask));
    }
#endif
    QScreen *screen = QGuiApplication::screenAt(point.position);
    if (!screen)
        return std::nullopt;
    // The grab counts from the screen's own corner: on a screen starting at x = 1920, global 2000
    // becomes 80.
    const QPoint offset = point.position - screen->geometry().topLeft();
    const QImage grabbed = screen->grabWindow(0, offset.x(), offset.y(), 1, 1).toImage();
    if (grabbed.isNull())
        return std::nullopt;
    return fromQColor(grabbed.pixelColor(0, 0));
}

} // namespace platform
