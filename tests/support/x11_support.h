// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Helpers for the tests and benchmarks on a real X server: Qt's connection to it, windows of known
// pixels placed in the server's own (physical) pixels, the pointer moved as a user's mouse moves
// it, and counted events to wait for.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include "patience.h"
#include "platform/desktop/x11/x11_connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace x11 {

inline xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_screen_t *screen(int index)
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection()));
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i)
        if (i == index)
            return it.data;
    return nullptr;
}

inline int screenCount()
{
    return xcb_setup_roots_length(xcb_get_setup(connection()));
}

// Waits until the server has done everything asked so far.
inline void sync()
{
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}

// A window of the test's own showing `picture` pixel for pixel at a place in physical pixels,
// kept above the others and out of the window manager's hands.
class PatternWindow
{
public:
    PatternWindow(int screenIndex, QPoint at, const QImage &picture)
    {
        xcb_connection_t *c = connection();
        xcb_screen_t *s = screen(screenIndex);
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const auto w = std::uint16_t(image.width()), h = std::uint16_t(image.height());
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, s->root_depth, pixmap, s->root, w, h);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        // One row at a time keeps each request small.
        for (int y = 0; y < image.height(); ++y)
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, 1, 0, std::int16_t(y), 0,
                          s->root_depth, std::uint32_t(image.bytesPerLine()),
                          image.constScanLine(y));
        xcb_free_gc(c, gc);
        m_window = xcb_generate_id(c);
        const std::uint32_t values[] = {pixmap, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, s->root, std::int16_t(at.x()),
                          std::int16_t(at.y()), w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_free_pixmap(c, pixmap);
        xcb_map_window(c, m_window);
        xcb_clear_area(c, 0, m_window, 0, 0, 0, 0);
        sync();
    }
    ~PatternWindow()
    {
        xcb_destroy_window(connection(), m_window);
        sync();
    }
    Q_DISABLE_COPY_MOVE(PatternWindow)

private:
    xcb_window_t m_window = 0;
};

// A window of one colour at a place in physical pixels, kept above the others and out of the
// window manager's hands, whose colour can change at once: a patch of the screen under the
// pointer for sampling to read. On Qt's connection, or on one of the caller's own.
class SolidWindow
{
public:
    SolidWindow(QRect place, std::uint32_t pixel, xcb_connection_t *c = connection(),
                int screenIndex = 0)
        : m_connection(c)
    {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenIndex && it.rem; ++i)
            xcb_screen_next(&it);
        const xcb_screen_t *s = it.data;
        m_window = xcb_generate_id(c);
        const std::uint32_t values[] = {pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, s->root, std::int16_t(place.x()),
                          std::int16_t(place.y()), std::uint16_t(place.width()),
                          std::uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, m_window);
        xcb_flush(c);
    }
    ~SolidWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    Q_DISABLE_COPY_MOVE(SolidWindow)

    // Shows `pixel` (0xRRGGBB on a 24-bit screen) at once.
    void setPixel(std::uint32_t pixel)
    {
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
};

inline QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture's PNG file, as other programs offer pictures on the clipboard.
inline QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the first X screen shows in `area`, in the server's pixels (a 24-bit true-colour screen,
// as Xvfb's).
inline QImage grabScreen(QRect area)
{
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_get_image_reply(
        connection(),
        xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen(0)->root,
                      std::int16_t(area.x()), std::int16_t(area.y()), std::uint16_t(area.width()),
                      std::uint16_t(area.height()), ~0u),
        &error);
    std::free(error);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                       QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

// Where a top-level window's client area starts on its X screen, in the server's pixels (Qt's
// logical geometry rounds it at a fractional scale).
inline QPoint clientOrigin(const QWidget *window)
{
    auto *reply = xcb_translate_coordinates_reply(
        connection(),
        xcb_translate_coordinates(connection(), xcb_window_t(window->winId()), screen(0)->root, 0,
                                  0),
        nullptr);
    if (!reply)
        return {};
    const QPoint origin(reply->dst_x, reply->dst_y);
    std::free(reply);
    return origin;
}

// On Qt's connection unless another is named.
inline xcb_atom_t atom(const char *name, xcb_connection_t *on = connection())
{
    return desktop::xcb::atom(on, name);
}

// The 32-bit values of a window's property, empty where it has none.
inline std::vector<std::uint32_t> cardinals(xcb_window_t window, const char *property)
{
    auto *reply = xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The window manager's frame around a top-level window, in the server's pixels: left, right,
// top, bottom; nothing until the window manager has framed it.
inline std::vector<std::uint32_t> frameExtents(const QWidget *window)
{
    return cardinals(xcb_window_t(window->winId()), "_NET_FRAME_EXTENTS");
}

// Whether the window manager holds `window` for the active one.
inline bool isActiveForWindowManager(const QWidget *window)
{
    const auto active = cardinals(screen(0)->root, "_NET_ACTIVE_WINDOW");
    return !active.empty() && active.front() == window->winId();
}

// Moves the pointer to a physical pixel of an X screen, as a user's mouse does.
inline void movePointer(int screenIndex, QPoint to)
{
    xcb_warp_pointer(connection(), XCB_NONE, screen(screenIndex)->root, 0, 0, 0, 0,
                     std::int16_t(to.x()), std::int16_t(to.y()));
    sync();
}

inline bool waitFor(const std::function<bool()> &condition, int milliseconds = patience::eventMs)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// The pixels of `window` on the screen, once every repaint asked for is done, that differ from
// the window and every control in it painted afresh, none of it from what the screen holds; -1
// where it cannot be read.
inline int pixelsUnlikeAFreshPaint(QWidget &window)
{
    if (!waitFor([&] { return !window.testAttribute(Qt::WA_PendingUpdate); }))
        return -1;
    QCoreApplication::processEvents();
    sync();
    const QSize size = (QSizeF(window.size()) * window.devicePixelRatio()).toSize();
    const QImage shown = grabScreen(QRect(clientOrigin(&window), size));
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull() || shown.size() != fresh.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y);
    return differing;
}

// Counts the events of one type that a widget receives, so that a test can wait for the event
// that real input leads to rather than sleep.
class EventCounter final : public QObject
{
public:
    EventCounter(QObject *watched, QEvent::Type type) : m_type(type)
    {
        watched->installEventFilter(this);
    }
    int count() const { return m_count; }
    // Waits for the next event of the type after those counted so far.
    bool waitForNext(int milliseconds = patience::eventMs)
    {
        const int seen = m_count;
        return waitFor([&] { return m_count > seen; }, milliseconds);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

} // namespace x11
