// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "tests/support/sway_client.h"

#include "platform/desktop/wlroots/shared_buffer.h"

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QSocketNotifier>

#include <linux/input-event-codes.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace sway {

// Paints a position-coded picture on each Wayland output and feeds virtual pointer input back at
// it, so that tests can compare what a screen reader returns with a known answer. The constructor
// binds the globals, makes a layer surface per output, waits for the sizes and draws; from then on
// the public calls act on the same shared state. Listeners write sizes and counters into that
// state whenever events are dispatched, by a round trip or by the socket notifier. Tests should
// check isReady() before anything that draws, moves or clicks, since a constructor that gave up
// early leaves the protocol objects unset.
colour::Channels pictureColour(int output, int x, int y, int variant)
{
    // The low eight bits give the position within a block of 256, and odd positions also flip the
    // top bit, which sets neighbours far apart: x = 4 gives 4, x = 5 gives 5 ^ 128 = 133.
    const int red = (x & 255) ^ (x & 1) * 0x80;
    const int green = (y & 255) ^ (y & 1) * 0x80;
    // Blue tells the blocks of 256 apart: three bits for x, two for y, two for the output. Pixel
    // (300, 600) of output 1 gives 1 | 2 << 3 | 1 << 5 = 49, with red 44 and green 88. Colours
    // repeat after 2048 pixels across, 1024 down or four outputs.
    const int blue = ((x >> 8) & 7) | ((y >> 8) & 3) << 3 | (output & 3) << 5;
    if (variant)
        return {255 - red, 255 - green, 255 - blue};
    return {red, green, blue};
}

namespace {

// Without a capture it converts to a listener slot of any argument list. The slots must not be
// left null, as libwayland aborts when an event arrives for a null one.
constexpr auto ignored = [](void *, auto...) {};

struct Picture
{
    wl_output *output = nullptr;
    int index = 0;
    int scale = 1;
    wl_surface *surface = nullptr;
    zwlr_layer_surface_v1 *layer = nullptr;
    zwlr_virtual_pointer_v1 *pointer = nullptr; // moves within this output's box
    std::unique_ptr<desktop::SharedBuffer> buffer;
    wp_viewport *viewport = nullptr;
    int width = 0, height = 0;         // logical
    int modeWidth = 0, modeHeight = 0; // device pixels
    // Stays -1 until the first draw, which is how isReady() tells a picture that was never shown.
    int variant = -1;
    bool configured = false;

    // The picture's size in device pixels: the output's mode where the compositor can show a
    // buffer of it on the logical size, else the whole-number scale's.
    int deviceWidth() const { return viewport && modeWidth > 0 ? modeWidth : width * scale; }
    // With a mode 1080 high, a logical height of 720 and a scale of 2, this is 1080 with a
    // viewport and 1440 without one.
    int deviceHeight() const { return viewport && modeHeight > 0 ? modeHeight : height * scale; }
};

} // namespace

// The registry, seat and outputs bound as the screen copy's connection binds them
// (platform/desktop/wlroots/wlr_connection.cpp), kept apart from it so that the tests' client
// does not share the code it checks.
struct Client::Wayland
{
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    wl_pointer *seatPointer = nullptr;
    zwlr_layer_shell_v1 *layerShell = nullptr;
    zwlr_virtual_pointer_manager_v1 *virtualPointers = nullptr;
    wp_viewporter *viewporter = nullptr;
    // Listeners hold the address of each Picture, so the pictures live behind pointers: growth of
    // the vector must not move them.
    std::vector<std::unique_ptr<Picture>> pictures;
    QSocketNotifier *notifier = nullptr;
    int pointerEvents = 0, presses = 0;
    // One clock in milliseconds for moves and clicks alike, so that the timestamps sent keep
    // rising across both.
    uint32_t time = 0;

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version)
    {
        auto &self = *static_cast<Wayland *>(data);
        // Binds no higher than the compositor offers, which would be a protocol error, and no
        // higher than the listeners here are written for.
        const auto bind = [&](const wl_interface *kind, uint32_t highest) {
            return wl_registry_bind(registry, name, kind, std::min(version, highest));
        };
        if (!std::strcmp(interface, wl_compositor_interface.name)) {
            self.compositor = static_cast<wl_compositor *>(bind(&wl_compositor_interface, 4));
        } else if (!std::strcmp(interface, wl_shm_interface.name)) {
            // A second seat matches nothing further down and is left unbound, so all input goes
            // through the first one.
            self.shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
        } else if (!std::strcmp(interface, wl_seat_interface.name) && !self.seat) {
            self.seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 5));
        } else if (!std::strcmp(interface, zwlr_layer_shell_v1_interface.name)) {
            self.layerShell =
                static_cast<zwlr_layer_shell_v1 *>(bind(&zwlr_layer_shell_v1_interface, 4));
        } else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name)) {
            self.virtualPointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
                bind(&zwlr_virtual_pointer_manager_v1_interface, 2));
        } else if (!std::strcmp(interface, wp_viewporter_interface.name)) {
            self.viewporter = static_cast<wp_viewporter *>(bind(&wp_viewporter_interface, 1));
        } else if (!std::strcmp(interface, wl_output_interface.name)) {
            auto picture = std::make_unique<Picture>();
            picture->output = static_cast<wl_output *>(bind(&wl_output_interface, 3));
            // Outputs are numbered in the order they are announced; the number is both the tests'
            // argument and part of the blue channel.
            picture->index = int(self.pictures.size());
            static const wl_output_listener listener = {
                ignored,
                [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height,
                   int32_t) {
                    // An output may announce several modes, and only the current one gives the
                    // size in device pixels.
                    if (flags & WL_OUTPUT_MODE_CURRENT) {
                        static_cast<Picture *>(data)->modeWidth = width;
                        static_cast<Picture *>(data)->modeHeight = height;
                    }
                },
                ignored,
                [](void *data, wl_output *, int32_t factor) {
                    static_cast<Picture *>(data)->scale = factor;
                },
                ignored,
                ignored};
            wl_output_add_listener(picture->output, &listener, picture.get());
            self.pictures.push_back(std::move(picture));
        }
    }

    Picture *pictureOf(wl_surface *surface)
    {
        for (auto &picture : pictures) {
            if (picture->surface == surface)
                return picture.get();
        }
        return nullptr;
    }

    // The seat has a pointer once the first virtual pointer is made.
    void listenToSeat()
    {
        static const wl_seat_listener listener = {
            [](void *data, wl_seat *, uint32_t capabilities) {
                auto &self = *static_cast<Wayland *>(data);
                // Capabilities can be announced again, and the second condition keeps that from
                // making another pointer and counting events twice.
                if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !self.seatPointer)
                    self.listenToPointer();
            },
            ignored};
        wl_seat_add_listener(seat, &listener, this);
    }

    void listenToPointer()
    {
        seatPointer = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener = {
            [](void *data, wl_pointer *, uint32_t, wl_surface *surface, wl_fixed_t, wl_fixed_t) {
                auto &self = *static_cast<Wayland *>(data);
                if (self.pictureOf(surface))
                    ++self.pointerEvents;
            },
            ignored,
            [](void *data, wl_pointer *, uint32_t, wl_fixed_t, wl_fixed_t) {
                // Motion carries no surface, and needs no check: it reaches only this client's
                // surfaces, which are the pictures.
                ++static_cast<Wayland *>(data)->pointerEvents;
            },
            [](void *data, wl_pointer *, uint32_t, uint32_t, uint32_t, uint32_t state) {
                if (state == WL_POINTER_BUTTON_STATE_PRESSED)
                    ++static_cast<Wayland *>(data)->presses;
            },
            ignored,
            ignored,
            ignored,
            ignored,
            ignored,
            ignored};
        wl_pointer_add_listener(seatPointer, &listener, this);
    }

    // The same steps as the screen copy's overlay takes (platform/desktop/wlroots/wlr_overlay.cpp)
    // on another layer, written out again on purpose: the picture the tests read must not lean
    // on the reader it checks.
    void show(Picture &picture)
    {
        picture.surface = wl_compositor_create_surface(compositor);
        picture.layer = zwlr_layer_shell_v1_get_layer_surface(
            layerShell, picture.surface, picture.output, ZWLR_LAYER_SHELL_V1_LAYER_TOP,
            "mirval-test-picture");
        // All four edges are anchored because no size is set: the layer shell then has the
        // compositor choose the size and send it in the configure event.
        zwlr_layer_surface_v1_set_anchor(picture.layer, 15);
        // Asks to reach under panels that reserve space, so that the picture covers the whole
        // output and its origin is the output's.
        zwlr_layer_surface_v1_set_exclusive_zone(picture.layer, -1);
        static const zwlr_layer_surface_v1_listener listener = {
            [](void *data, zwlr_layer_surface_v1 *layer, uint32_t serial, uint32_t w, uint32_t h) {
                auto &picture = *static_cast<Picture *>(data);
                // A configure must be acknowledged before the commit that attaches a buffer, which
                // draw() makes later.
                zwlr_layer_surface_v1_ack_configure(layer, serial);
                picture.width = int(w);
                picture.height = int(h);
                picture.configured = true;
            },
            ignored};
        zwlr_layer_surface_v1_add_listener(picture.layer, &listener, &picture);
        // At a fractional scale the picture is a buffer of the output's device pixels shown on
        // its logical size, so that every device pixel shows a pixel of the picture unblended.
        if (viewporter)
            picture.viewport = wp_viewporter_get_viewport(viewporter, picture.surface);
        // This first commit carries no buffer on purpose: it asks for the configure event, and
        // attaching a buffer before that is a protocol error.
        wl_surface_commit(picture.surface);
        picture.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(
            virtualPointers, seat, picture.output);
    }

    void draw(Picture &picture, int variant)
    {
        const int width = picture.deviceWidth(), height = picture.deviceHeight();
        // Made at the first draw because the size is known only after the configure event; later
        // variants are painted into the same memory.
        if (!picture.buffer)
            picture.buffer = std::make_unique<desktop::SharedBuffer>(
                shm, WL_SHM_FORMAT_XRGB8888, uint32_t(width), uint32_t(height),
                uint32_t(width) * 4);
        auto *pixels = reinterpret_cast<uint32_t *>(picture.buffer->data());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto c = pictureColour(picture.index, x, y, variant);
                pixels[y * width + x] =
                    0xff000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
            }
        }
        // The two ways to fit the buffer to the logical size exclude each other here: the viewport
        // works at fractional scales, the buffer scale only at whole ones.
        if (picture.viewport)
            wp_viewport_set_destination(picture.viewport, picture.width, picture.height);
        else
            wl_surface_set_buffer_scale(picture.surface, picture.scale);
        wl_surface_attach(picture.surface, picture.buffer->buffer(), 0, 0);
        // Damage counts in logical surface coordinates, not buffer pixels. Without it the
        // compositor may go on showing the previous variant, as the buffer is the same one.
        wl_surface_damage(picture.surface, 0, 0, picture.width, picture.height);
        wl_surface_commit(picture.surface);
        picture.variant = variant;
    }
};

Client::Client() : m_wayland(std::make_unique<Wayland>())
{
    Wayland &w = *m_wayland;
    w.display = wl_display_connect(nullptr);
    if (!w.display)
        return;
    w.registry = wl_display_get_registry(w.display);
    static const wl_registry_listener listener = {&Wayland::global, ignored};
    wl_registry_add_listener(w.registry, &listener, &w);
    // The first round trip brings the globals and sends the binds; what the bound objects announce
    // can only arrive in the next.
    wl_display_roundtrip(w.display);
    wl_display_roundtrip(w.display); // the outputs' scales
    // The viewporter is not required, as draw() can fall back on the buffer scale. Returning here
    // leaves every picture undrawn, so isReady() is false.
    if (!w.compositor || !w.shm || !w.seat || !w.layerShell || !w.virtualPointers)
        return;
    w.listenToSeat();
    for (auto &picture : w.pictures)
        w.show(*picture);
    wl_display_roundtrip(w.display);
    for (auto &picture : w.pictures) {
        // Until it is configured a picture has no size to draw at.
        if (picture->configured)
            w.draw(*picture, 0);
    }
    roundTrip();
    w.notifier = new QSocketNotifier(wl_display_get_fd(w.display), QSocketNotifier::Read, this);
    connect(w.notifier, &QSocketNotifier::activated, this, [this] {
        wl_display *display = m_wayland->display;
        // Reading can be prepared only when no event is queued, so the queued ones are dispatched
        // first, until it succeeds. Each successful prepare must be followed by a read or a
        // cancel.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_read_events(display);
        wl_display_dispatch_pending(display);
    });
}

Client::~Client()
{
    Wayland &w = *m_wayland;
    if (!w.display)
        return;
    // Goes before the disconnect, so that it never watches a closed descriptor.
    delete w.notifier;
    // What hangs on a surface goes before the surface, and buffers before the connection they
    // belong to. The null checks cover a constructor that returned before show().
    for (auto &picture : w.pictures) {
        if (picture->pointer)
            zwlr_virtual_pointer_v1_destroy(picture->pointer);
        if (picture->viewport)
            wp_viewport_destroy(picture->viewport);
        if (picture->layer)
            zwlr_layer_surface_v1_destroy(picture->layer);
        if (picture->surface)
            wl_surface_destroy(picture->surface);
        picture->buffer.reset();
        wl_output_destroy(picture->output);
    }
    if (w.seatPointer)
        wl_pointer_destroy(w.seatPointer);
    if (w.viewporter)
        wp_viewporter_destroy(w.viewporter);
    // Waits until the compositor has handled the removals, so that no picture is left over for
    // whatever runs next.
    wl_display_roundtrip(w.display);
    wl_display_disconnect(w.display);
}

bool Client::isReady() const
{
    if (!m_wayland->display || m_wayland->pictures.empty())
        return false;
    for (const auto &picture : m_wayland->pictures) {
        if (picture->variant < 0)
            return false;
    }
    return true;
}

int Client::outputs() const
{
    return int(m_wayland->pictures.size());
}

int Client::scaleOf(int output) const
{
    // An index out of range throws, a negative one too, since it turns into a huge size_t.
    return m_wayland->pictures.at(size_t(output))->scale;
}

QSize Client::logicalSizeOf(int output) const
{
    const auto &picture = *m_wayland->pictures.at(size_t(output));
    // Zero by zero until the compositor has configured the surface.
    return {picture.width, picture.height};
}

void Client::showVariant(int variant)
{
    for (auto &picture : m_wayland->pictures)
        m_wayland->draw(*picture, variant);
    roundTrip();
}

QSize Client::deviceSizeOf(int output) const
{
    const auto &picture = *m_wayland->pictures.at(size_t(output));
    return {picture.deviceWidth(), picture.deviceHeight()};
}

void Client::movePointer(int output, int x, int y)
{
    auto &picture = *m_wayland->pictures.at(size_t(output));
    // In 1024ths of a logical pixel over the output's box, the middle of the device pixel: a
    // logical pixel is deviceWidth / width device pixels.
    constexpr int fine = 1024;
    const auto at = [&](int device, int devices, int logical) {
        // Device pixel 3 of 1920 over 1280 logical gives 3.5 * 1280 * 1024 / 1920 = 2389 of
        // 1310720, about 2.33 logical, which is 3.5 device pixels. Without the half it would land
        // on the edge between two pixels, where rounding decides. The 0.5 also makes the whole
        // product floating point, so it cannot overflow an int.
        return uint32_t(std::lround((device + 0.5) * logical * fine / devices));
    };
    zwlr_virtual_pointer_v1_motion_absolute(
        picture.pointer, m_wayland->time += 10, at(x, picture.deviceWidth(), picture.width),
        at(y, picture.deviceHeight(), picture.height), uint32_t(picture.width * fine),
        uint32_t(picture.height * fine));
    // Ends the group of events, so that the compositor passes the motion on as one step.
    zwlr_virtual_pointer_v1_frame(picture.pointer);
    roundTrip();
}

void Client::click()
{
    // Any picture's pointer will do: they all drive the same seat, and a button acts where the
    // last movePointer() left the cursor, even on another output.
    auto *pointer = m_wayland->pictures.front()->pointer;
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(pointer, m_wayland->time += 10, BTN_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer);
    }
    roundTrip();
}

int Client::pointerEvents() const
{
    // A running total that is never reset, so a test compares it before and after its step.
    return m_wayland->pointerEvents;
}

int Client::presses() const
{
    return m_wayland->presses;
}

void Client::roundTrip()
{
    // Also dispatches the events that arrive meanwhile, which brings sizes and counters up to
    // date. It needs an open connection.
    wl_display_roundtrip(m_wayland->display);
}

} // namespace sway
