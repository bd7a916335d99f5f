// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wlroots/wlr_overlay.h"

#include "platform/desktop/wlroots/shared_buffer.h"
#include "platform/desktop/wlroots/wayland_entry.h"
#include "platform/failure/failure.h"

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>

namespace desktop::wlr {
namespace {

// The pointer over the overlay: a crosshair of a dark line edged with light, `scale` device
// pixels to a logical one, 25 logical pixels across with its hot spot in the middle, and a gap
// over the pixel read.
constexpr int cursorSide = 25, cursorHotSpot = 12;
// The device pixels are filled one by one, and the caller commits the image with the same `scale`
// as its buffer scale, so it stays 25 logical pixels across.
std::unique_ptr<SharedBuffer> drawCrosshair(wl_shm *shm, int scale)
{
    const uint32_t side = uint32_t(cursorSide * scale);
    auto image = std::make_unique<SharedBuffer>(shm, WL_SHM_FORMAT_ARGB8888, side, side, side * 4);
    auto *pixels = reinterpret_cast<uint32_t *>(image->data());
    // `middle` is the first device pixel of logical pixel 12, and `half` moves on to that pixel's
    // centre. At scale 3 they are 36 and 1, so the lines centre on 37, the middle of 36 to 38.
    const int middle = cursorHotSpot * scale, half = scale / 2;
    for (int y = 0; y < int(side); ++y) {
        for (int x = 0; x < int(side); ++x) {
            // The distance to the nearer of the two lines. At scale 3 it is at most 1 on the dark
            // line, three device pixels wide, and 2 to 4 on the light edges, three more on either
            // side.
            const int across = std::min(std::abs(x - middle - half), std::abs(y - middle - half));
            // At scale 1 this leaves x and y from 10 to 14 open, a square of 5 by 5 around the hot
            // spot.
            const bool inGap = std::abs(x - middle) < 3 * scale && std::abs(y - middle) < 3 * scale;
            uint32_t pixel = 0;
            if (!inGap && across * 2 < scale)
                pixel = 0xff000000;
            else if (!inGap && across * 2 < 3 * scale)
                pixel = 0xffffffff;
            pixels[y * side + x] = pixel;
        }
    }
    return image;
}

} // namespace

// The overlay on one output: a layer surface anchored to every edge, above everything, taking
// the keyboard, pushing nothing aside, and fully transparent. The tests' own picture client
// (tests/support/sway_client.cpp) takes the same steps on its own, so that what the tests read
// does not lean on the code they check.
struct Overlay::Surface
{
    Overlay &overlay;
    Output &output;
    wl_surface *surface = nullptr;
    zwlr_layer_surface_v1 *layer = nullptr;
    wp_viewport *viewport = nullptr;
    std::unique_ptr<SharedBuffer> fill; // where there is no viewport to stretch one pixel
    int width = 0, height = 0;          // logical, as configured
    bool mapped = false;

    // Only asks for the surface: it has no size and no buffer until the compositor answers with a
    // configure event, handled in configured().
    Surface(Overlay &overlay, Output &output) : overlay(overlay), output(output)
    {
        Connection &connection = overlay.m_connection;
        surface = wl_compositor_create_surface(connection.compositor());
        layer = zwlr_layer_shell_v1_get_layer_surface(
            connection.layerShell(), surface, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
            "mirval-sampling");
        zwlr_layer_surface_v1_set_anchor(
            layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Zero leaves the size to the compositor, which the protocol allows only with opposite
        // edges anchored.
        zwlr_layer_surface_v1_set_size(layer, 0, 0);
        // With -1 the surface also reaches under panels that reserve space, so it covers the whole
        // output and pointer positions on it are positions on the output.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1); // exclusive
        static const zwlr_layer_surface_v1_listener listener = {entry<&Surface::configured>,
                                                                entry<&Surface::closed>};
        // The listener is static because libwayland keeps its address, and `this` goes along as
        // the event data, so a Surface must stay where it was made.
        zwlr_layer_surface_v1_add_listener(layer, &listener, this);
        // A first commit without a buffer is required: attaching one before the first configure is
        // a protocol error.
        wl_surface_commit(surface);
    }
    ~Surface() { destroy(); }
    Q_DISABLE_COPY_MOVE(Surface)

    void destroy()
    {
        // The objects made from the surface go before the surface itself.
        if (viewport)
            wp_viewport_destroy(viewport);
        if (layer)
            zwlr_layer_surface_v1_destroy(layer);
        if (surface)
            wl_surface_destroy(surface);
        // Cleared so that the destructor may run this again after closed(). A null `surface` is
        // also how showOn() knows a closed overlay.
        viewport = nullptr;
        layer = nullptr;
        surface = nullptr;
        fill.reset();
        mapped = false;
    }

    // The overlay takes the output's size: fully transparent, it shows nothing there.
    void configured(zwlr_layer_surface_v1 *, uint32_t serial, uint32_t w, uint32_t h)
    {
        // The acknowledgement must precede the commit that answers this configure.
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15)
            failure::fail("an overlay size of no output");
        width = int(w);
        height = int(h);
        Connection &connection = overlay.m_connection;
        if (connection.viewporter()) {
            // Configure can come more than once, but a surface may have only one viewport.
            if (!viewport)
                viewport = wp_viewporter_get_viewport(connection.viewporter(), surface);
            wl_surface_attach(surface, overlay.clearPixel()->buffer(), 0, 0);
            wp_viewport_set_destination(viewport, width, height);
        } else {
            // Without a viewport the buffer has one pixel for each logical one: 1920 by 1080 takes
            // rows of 7680 bytes.
            fill = std::make_unique<SharedBuffer>(connection.shm(), WL_SHM_FORMAT_ARGB8888, w, h,
                                                  w * 4);
            wl_surface_attach(surface, fill->buffer(), 0, 0);
        }
        wl_surface_damage(surface, 0, 0, width, height);
        wl_surface_commit(surface);
        mapped = true;
    }
    // The compositor took it away (its output went, say): it stays away until sampling starts
    // again.
    void closed(zwlr_layer_surface_v1 *)
    {
        // The object itself stays in the overlay's list, since erasing it here would destroy it
        // inside its own event handler.
        if (overlay.m_pointerOn == this)
            overlay.m_pointerOn = nullptr;
        destroy();
    }
};

Overlay::Overlay(Connection &connection) : m_connection(connection) {}

Overlay::~Overlay()
{
    // The surfaces go before the clear pixel whose buffer they may show.
    m_surfaces.clear();
    m_clear.reset();
    m_cursorImage.reset();
    if (m_cursor)
        wl_surface_destroy(m_cursor);
}

void Overlay::show()
{
    for (const auto &output : m_connection.outputs())
        showOn(*output);
}

void Overlay::showOn(Output &output)
{
    // One the compositor closed is made anew.
    std::erase_if(m_surfaces, [&](const auto &surface) {
        return &surface->output == &output && !surface->surface;
    });
    // What is left for this output is live, mapped or still awaiting its configure, so a repeated
    // call adds nothing.
    const bool shown = std::any_of(m_surfaces.begin(), m_surfaces.end(), [&](const auto &surface) {
        return &surface->output == &output;
    });
    if (!shown)
        m_surfaces.push_back(std::make_unique<Surface>(*this, output));
}

void Overlay::hide()
{
    // It points into m_surfaces, so it is cleared before they go.
    m_pointerOn = nullptr;
    m_surfaces.clear();
}

void Overlay::forget(const Output &output)
{
    // Each Surface refers to its Output, so this must run while the output still exists.
    if (m_pointerOn && &m_pointerOn->output == &output)
        m_pointerOn = nullptr;
    std::erase_if(m_surfaces, [&](const auto &surface) { return &surface->output == &output; });
}

int Overlay::shown() const
{
    return int(std::count_if(m_surfaces.begin(), m_surfaces.end(),
                             [](const auto &surface) { return surface->mapped; }));
}

void Overlay::pointerEntered(wl_surface *entered, uint32_t serial, double x, double y)
{
    m_pointerOn = nullptr;
    for (const auto &surface : m_surfaces) {
        // A closed overlay has a null `surface`, which a null `entered` would otherwise match.
        if (entered && surface->surface == entered)
            m_pointerOn = surface.get();
    }
    m_pointerX = x;
    m_pointerY = y;
    if (m_pointerOn)
        showCrosshair(serial, m_pointerOn->output.scale);
}

void Overlay::pointerLeft(wl_surface *left)
{
    // A null surface counts as leaving whichever overlay the pointer was on, while leaving another
    // surface changes nothing.
    if (m_pointerOn && (!left || m_pointerOn->surface == left))
        m_pointerOn = nullptr;
}

void Overlay::pointerMoved(double x, double y)
{
    m_pointerX = x;
    m_pointerY = y;
}

std::optional<PointerPlace> Overlay::pointer() const
{
    // Once mapped, the width and height are known and not zero.
    if (!m_pointerOn || !m_pointerOn->mapped)
        return std::nullopt;
    return PointerPlace{&m_pointerOn->output, m_pointerOn->width, m_pointerOn->height, m_pointerX,
                        m_pointerY};
}

void Overlay::showCrosshair(uint32_t serial, int scale)
{
    wl_pointer *pointer = m_connection.pointer();
    if (!pointer)
        return;
    if (!m_cursor)
        m_cursor = wl_compositor_create_surface(m_connection.compositor());
    if (scale != m_cursorScale) {
        auto image = drawCrosshair(m_connection.shm(), scale);
        wl_surface_attach(m_cursor, image->buffer(), 0, 0);
        // The request exists only from version 3 of the surface, and sending it to an older one is
        // a protocol error.
        if (wl_surface_get_version(m_cursor) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
            wl_surface_set_buffer_scale(m_cursor, scale);
        wl_surface_damage(m_cursor, 0, 0, cursorSide, cursorSide);
        wl_surface_commit(m_cursor);
        // The former image is released only now, after the new one has been attached and
        // committed.
        m_cursorImage = std::move(image);
        m_cursorScale = scale;
    }
    // Needed at every entry, even with the image unchanged, and with that entry's serial. The hot
    // spot is in logical pixels, so it is not scaled.
    wl_pointer_set_cursor(pointer, serial, m_cursor, cursorHotSpot, cursorHotSpot);
}

SharedBuffer *Overlay::clearPixel()
{
    // Made at first need, then shared by the overlays of all outputs, each stretching it through
    // its own viewport.
    if (!m_clear)
        m_clear =
            std::make_unique<SharedBuffer>(m_connection.shm(), WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
    return m_clear.get();
}

} // namespace desktop::wlr
