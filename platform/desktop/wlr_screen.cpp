/*
 * Reads the colour under the pointer on a compositor with layer shell and screen copy, over a
 * Wayland connection of its own. While sampling is on, a transparent overlay covers each output,
 * and its pointer events tell where the pointer is. A read asks for a copy of the one logical
 * pixel there and returns the newest colour received, so it does not wait for the compositor.
 * Events arrive through a socket notifier and run as members of the Wayland struct, which holds
 * all the shared state. Objects are bound only once the full list of globals shows that everything
 * needed is offered; a start made earlier is carried out then.
 */
#include "platform/desktop/wlr_screen.h"

#include "platform/desktop/screencopy_pixel.h"
#include "platform/desktop/shared_buffer.h"
#include "platform/failure/failure.h"

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QSocketNotifier>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace desktop {
namespace {

// The keys that end sampling under the overlay, as evdev numbers them: Escape, Return, Space and
// the keypad's Enter, wherever the keyboard's layout puts them.
bool endsSampling(uint32_t key)
{
    return key == 1 || key == 28 || key == 57 || key == 96;
}

// An event the reader has no use for.
constexpr auto ignored = [](void *, auto...) {};

// Each entry from the compositor is a member function of the object the listener was given,
// run inside the failure boundary: one that fails drops the event.
template<auto Method> struct Entry;
// Takes the object's type and the arguments out of the member pointer, so that call() has exactly
// the signature the listener's slot wants. It is noexcept because the caller is libwayland, a C
// library that no exception may unwind through.
template<typename Object, typename... Args, void (Object::*Method)(Args...)> struct Entry<Method>
{
    static void call(void *data, Args... args) noexcept
    {
        failure::attempt([&] { (static_cast<Object *>(data)->*Method)(args...); },
                         "a Wayland event of the screen copy");
    }
};
template<auto Method> constexpr auto entry = &Entry<Method>::call;

// The pointer over the overlay: a crosshair of a dark line edged with light, `scale` device
// pixels to a logical one, 25 logical pixels across with its hot spot in the middle.
constexpr int cursorSide = 25, cursorHotSpot = 12;
std::unique_ptr<SharedBuffer> drawCrosshair(wl_shm *shm, int scale)
{
    const uint32_t side = uint32_t(cursorSide * scale);
    auto image = std::make_unique<SharedBuffer>(shm, WL_SHM_FORMAT_ARGB8888, side, side, side * 4);
    auto *pixels = reinterpret_cast<uint32_t *>(image->data());
    const int middle = cursorHotSpot * scale, half = scale / 2;
    for (int y = 0; y < int(side); ++y) {
        for (int x = 0; x < int(side); ++x) {
            // The distance to the nearer of the two centre lines. At scale 1 the middle is 12 and
            // half is 0: distance 0 is dark and distance 1 is light, which makes a line three
            // pixels wide.
            const int across = std::min(std::abs(x - middle - half), std::abs(y - middle - half));
            // Around the hot spot the image stays transparent, so the user sees the pixel being
            // sampled: at scale 1 that is x and y from 10 to 14, a square of 5 by 5.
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

// The connection and all that is bound on it. It is one object because the listeners get a plain
// pointer to it or to one of its outputs, so neither may move while the connection lives.
struct WlrScreen::Wayland
{
    // One output and, while sampling runs, its overlay.
    struct Output
    {
        Wayland &wayland;
        // The registry's number for the output, by which globalRemoved() finds it again.
        uint32_t name;
        wl_output *output;
        int scale = 1;
        wl_surface *surface = nullptr;
        zwlr_layer_surface_v1 *layer = nullptr;
        wp_viewport *viewport = nullptr;
        std::unique_ptr<SharedBuffer> fill; // where there is no viewport to stretch one pixel
        int width = 0, height = 0;          // logical, as configured
        // True once a buffer has been committed in answer to a configure event; until then
        // askForCopy() has no size to work with.
        bool mapped = false;

        Output(Wayland &wayland, uint32_t name, wl_output *output)
            : wayland(wayland), name(name), output(output)
        {
            // Static because libwayland keeps the pointer to the table, not a copy of it.
            static const wl_output_listener listener = {
                ignored, ignored, ignored, entry<&Output::scaled>, ignored, ignored};
            wl_output_add_listener(output, &listener, this);
        }
        ~Output()
        {
            hide();
            // The release request exists from version 3 of wl_output; for an older one only the
            // client's side can be destroyed.
            if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(output);
            else
                wl_output_destroy(output);
        }

        // The factor sizes the crosshair's buffer, so it is kept between 1 and 8: at 8 the image
        // is 200 by 200 pixels, and a factor of 0 would leave it with no pixels at all.
        void scaled(wl_output *, int32_t factor) { scale = std::clamp(factor, 1, 8); }

        void show()
        {
            // Already shown, or waiting for its configure event. This lets showOverlays() run
            // again without harm.
            if (surface)
                return;
            surface = wl_compositor_create_surface(wayland.compositor);
            layer = zwlr_layer_shell_v1_get_layer_surface(wayland.layerShell, surface, output,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                          "mirval-sampling");
            zwlr_layer_surface_v1_set_anchor(
                layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                           ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            // Anchored to all four edges, a size of 0 by 0 leaves both lengths to the compositor,
            // which sends them with the configure event.
            zwlr_layer_surface_v1_set_size(layer, 0, 0);
            // With -1 the overlay is not moved aside for panels and covers the whole output.
            // askForCopy() depends on this: it uses the pointer's place on the surface as a place
            // on the output.
            zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
            // The keyboard has to come to the overlay for keyPressed() to see the keys that end
            // sampling.
            zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1); // exclusive
            static const zwlr_layer_surface_v1_listener listener = {entry<&Output::configured>,
                                                                    entry<&Output::closed>};
            zwlr_layer_surface_v1_add_listener(layer, &listener, this);
            // The first commit carries no buffer: a layer surface may have one only after its
            // first configure event has been acknowledged.
            wl_surface_commit(surface);
        }
        void hide()
        {
            // The pointer may still be over this overlay, and no leave event can be matched to the
            // surface once it is destroyed.
            if (wayland.pointerOn == this)
                wayland.pointerOn = nullptr;
            // The viewport and the layer surface are extensions of the surface, so they go before
            // it. With every pointer null afterwards, a second hide() does nothing and show() can
            // start afresh.
            if (viewport)
                wp_viewport_destroy(viewport);
            if (layer)
                zwlr_layer_surface_v1_destroy(layer);
            if (surface)
                wl_surface_destroy(surface);
            viewport = nullptr;
            layer = nullptr;
            surface = nullptr;
            fill.reset();
            mapped = false;
        }

        // The overlay takes the output's size: fully transparent, it shows nothing there.
        void configured(zwlr_layer_surface_v1 *, uint32_t serial, uint32_t w, uint32_t h)
        {
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            // Failing drops the event before anything is attached. A zero width would also give
            // askForCopy() a clamp whose upper bound, -0.001, lies below its lower one. The
            // largest side taken is 32768.
            if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15)
                failure::fail("an overlay size of no output");
            width = int(w);
            height = int(h);
            if (wayland.viewporter) {
                if (!viewport)
                    viewport = wp_viewporter_get_viewport(wayland.viewporter, surface);
                // One shared pixel of 4 bytes is stretched over the output; the other branch needs
                // a buffer of full size, 8294400 bytes for 1920 by 1080.
                wl_surface_attach(surface, wayland.clearPixel()->buffer(), 0, 0);
                wp_viewport_set_destination(viewport, width, height);
            } else {
                fill = std::make_unique<SharedBuffer>(wayland.shm, WL_SHM_FORMAT_ARGB8888, w, h,
                                                      w * 4);
                wl_surface_attach(surface, fill->buffer(), 0, 0);
            }
            wl_surface_damage(surface, 0, 0, width, height);
            wl_surface_commit(surface);
            mapped = true;
        }
        // The compositor took the overlay away. The output stays without one until show() is
        // called for it again, at the latest by the next start of sampling.
        void closed(zwlr_layer_surface_v1 *) { hide(); }
    };

    // One copy of the logical pixel under the pointer, asked for and not yet received.
    struct Copy
    {
        // Not owned: globalRemoved() drops the copy before it erases the output.
        Output *output;
        zwlr_screencopy_frame_v1 *frame;
        double withinX, withinY; // the pointer's place inside the logical pixel
        CopiedRegion region;
        // The two steps of a copy: its buffer has been described, then the copy into ours has been
        // requested. Each is taken once for a frame.
        bool described = false, asked = false;
        ~Copy() { zwlr_screencopy_frame_v1_destroy(frame); }
    };

    WlrScreen &owner;
    wl_display *display = nullptr;
    QSocketNotifier *notifier = nullptr;
    wl_registry *registry = nullptr;
    wl_callback *listed = nullptr;
    struct Global
    {
        uint32_t name;
        std::string interface;
        uint32_t version;
    };
    // Names and versions are stored as copies, since the strings of an event do not outlive its
    // handler.
    std::vector<Global> listedGlobals; // until the registry has listed every one
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    wl_pointer *pointer = nullptr;
    wl_keyboard *keyboard = nullptr;
    zwlr_layer_shell_v1 *layerShell = nullptr;
    zwlr_screencopy_manager_v1 *screencopy = nullptr;
    wp_viewporter *viewporter = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    // Set once and then kept. A connection lost later shows in `broken`, which is why usable()
    // asks for both.
    Offer offer = Offer::Unknown;
    bool broken = false; // the connection failed: nothing more is asked or read
    // Sampling is wanted. It may be true while the offer is still unknown; everyGlobalListed()
    // then shows the overlays.
    bool on = false;

    Output *pointerOn = nullptr; // the output whose overlay the pointer is over
    double pointerX = 0, pointerY = 0;
    wl_surface *cursor = nullptr;
    std::unique_ptr<SharedBuffer> cursorImage;
    int cursorScale = 0;

    std::unique_ptr<Copy> copy;
    std::unique_ptr<SharedBuffer> copyBuffer;
    std::unique_ptr<SharedBuffer> clear;
    // Kept between copies, so that reads have an answer while the next copy is under way; start()
    // and lost() clear it.
    std::optional<colour::ColourValue> newest;
    quint64 copies = 0;

    explicit Wayland(WlrScreen &owner) : owner(owner) {}

    ~Wayland()
    {
        if (!display)
            return;
        // Copies and outputs send requests as they are destroyed, and members are destroyed only
        // after this body. They are therefore emptied by hand while the display is still
        // connected, and before the globals they were made from.
        copy.reset();
        outputs.clear();
        copyBuffer.reset();
        clear.reset();
        cursorImage.reset();
        if (cursor)
            wl_surface_destroy(cursor);
        if (pointer)
            wl_pointer_destroy(pointer);
        if (keyboard)
            wl_keyboard_destroy(keyboard);
        if (seat)
            wl_seat_destroy(seat);
        if (viewporter)
            wp_viewporter_destroy(viewporter);
        if (screencopy)
            zwlr_screencopy_manager_v1_destroy(screencopy);
        if (layerShell)
            zwlr_layer_shell_v1_destroy(layerShell);
        if (shm)
            wl_shm_destroy(shm);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (listed)
            wl_callback_destroy(listed);
        if (registry)
            wl_registry_destroy(registry);
        wl_display_disconnect(display);
    }

    void connect()
    {
        display = wl_display_connect(nullptr);
        if (!display) {
            // Set without the signal: this runs in the owner's constructor, when nothing can be
            // connected to it yet. offer() gives the answer.
            offer = Offer::Unusable;
            return;
        }
        registry = wl_display_get_registry(display);
        static const wl_registry_listener registryListener = {entry<&Wayland::global>,
                                                              entry<&Wayland::globalRemoved>};
        wl_registry_add_listener(registry, &registryListener, this);
        // The compositor answers requests in order, so this callback comes after the globals that
        // the registry request above makes it announce. That marks the end of the list without a
        // blocking round trip.
        listed = wl_display_sync(display);
        static const wl_callback_listener listedListener = {entry<&Wayland::everyGlobalListed>};
        wl_callback_add_listener(listed, &listedListener, this);
        notifier = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, &owner);
        QObject::connect(notifier, &QSocketNotifier::activated, &owner, [this] {
            if (!failure::attempt([&] { readEvents(); }, "reading the compositor's events"))
                lost();
        });
        flushOrLose();
    }

    // What the compositor has sent, read without waiting: the socket has something to read.
    void readEvents()
    {
        // Reading may be prepared only while no event waits in the queue, so waiting ones are
        // dispatched until the call succeeds. Each successful prepare must be followed by a read,
        // as it is below.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                failure::fail("the compositor's connection broke");
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            failure::fail("the compositor's connection broke");
        // The handlers have queued requests, such as acknowledgements and commits, which would
        // otherwise stay in the client's buffer until some later flush.
        flushOrLose();
    }

    // Sends what was asked; a full socket (EAGAIN) keeps the rest for the next flush.
    void flushOrLose()
    {
        if (display && wl_display_flush(display) < 0 && errno != EAGAIN)
            lost();
    }

    // The connection is gone: nothing more is read or asked, sampling that runs gets nothing.
    void lost()
    {
        if (broken)
            return;
        broken = true;
        // A socket whose other end is closed stays readable, and the notifier would fire without
        // end.
        if (notifier)
            notifier->setEnabled(false);
        hideOverlays();
        newest.reset();
        // Has an effect only while the offer is unknown. After that the owner learns of the loss
        // through reportGaveUp(), and only if sampling runs.
        setOffer(Offer::Unusable);
        if (on)
            owner.reportGaveUp();
    }

    void setOffer(Offer known)
    {
        if (offer != Offer::Unknown)
            return;
        offer = known;
        emit owner.offerKnown(known == Offer::Usable);
    }

    bool usable() const { return offer == Offer::Usable && !broken; }

    // Until the list is complete the globals are only noted: a compositor that turns out not to
    // offer the screen copy never sees an object bound by this connection.
    void global(wl_registry *, uint32_t name, const char *interface, uint32_t version)
    {
        // Globals announced after the list was complete, such as a monitor plugged in later, are
        // bound at once when the offer is usable and ignored when it is not.
        if (offer == Offer::Unknown)
            listedGlobals.push_back({name, interface, version});
        else if (offer == Offer::Usable)
            bind(name, interface, version);
    }

    void bind(uint32_t name, const std::string &interface, uint32_t version)
    {
        const auto bound = [&](const wl_interface *kind, uint32_t highest) {
            // Never above the version the compositor announced, which would be a protocol error,
            // nor above the one the listeners here are written for: a seat offered at 9 is bound
            // at 5, one offered at 3 at 3.
            return wl_registry_bind(registry, name, kind, std::min(version, highest));
        };
        // Of each interface the first global is kept and later ones are passed over; outputs are
        // the exception, as each gets an overlay.
        if (interface == wl_compositor_interface.name && !compositor) {
            compositor = static_cast<wl_compositor *>(bound(&wl_compositor_interface, 4));
        } else if (interface == wl_shm_interface.name && !shm) {
            shm = static_cast<wl_shm *>(bound(&wl_shm_interface, 1));
        } else if (interface == wl_seat_interface.name && !seat) {
            seat = static_cast<wl_seat *>(bound(&wl_seat_interface, 5));
            static const wl_seat_listener listener = {entry<&Wayland::seatCapabilities>, ignored};
            wl_seat_add_listener(seat, &listener, this);
        } else if (interface == wl_output_interface.name) {
            auto *output = static_cast<wl_output *>(bound(&wl_output_interface, 3));
            outputs.push_back(std::make_unique<Output>(*this, name, output));
            // While the first list is being bound the offer is still unknown, so nothing is shown
            // here: the layer shell may come later in the list than the output.
            // everyGlobalListed() shows those outputs.
            if (on && usable())
                outputs.back()->show();
        } else if (interface == zwlr_layer_shell_v1_interface.name && !layerShell) {
            layerShell =
                static_cast<zwlr_layer_shell_v1 *>(bound(&zwlr_layer_shell_v1_interface, 4));
        } else if (interface == zwlr_screencopy_manager_v1_interface.name && !screencopy) {
            screencopy = static_cast<zwlr_screencopy_manager_v1 *>(
                bound(&zwlr_screencopy_manager_v1_interface, 3));
        } else if (interface == wp_viewporter_interface.name && !viewporter) {
            viewporter = static_cast<wp_viewporter *>(bound(&wp_viewporter_interface, 1));
        }
    }

    void globalRemoved(wl_registry *, uint32_t name)
    {
        std::erase_if(listedGlobals, [&](const Global &global) { return global.name == name; });
        const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                       [&](const auto &output) { return output->name == name; });
        if (gone == outputs.end())
            return;
        // The copy points at the output, so it goes first. Erasing the output then hides its
        // overlay, which also clears pointerOn if the pointer was there.
        if (copy && copy->output == gone->get())
            copy.reset();
        outputs.erase(gone);
    }

    void everyGlobalListed(wl_callback *, uint32_t)
    {
        wl_callback_destroy(listed);
        listed = nullptr;
        const auto offered = [&](const wl_interface &kind) {
            return std::any_of(listedGlobals.begin(), listedGlobals.end(),
                               [&](const Global &global) { return global.interface == kind.name; });
        };
        // The viewporter is not required: without it each overlay has a buffer of its own size.
        const bool complete = offered(wl_compositor_interface) && offered(wl_shm_interface) &&
                              offered(wl_seat_interface) &&
                              offered(zwlr_layer_shell_v1_interface) &&
                              offered(zwlr_screencopy_manager_v1_interface);
        if (complete) {
            for (const Global &global : listedGlobals)
                bind(global.name, global.interface, global.version);
        }
        listedGlobals.clear();
        // Comes after the binding, because a receiver of the signal may call start() at once, and
        // that needs the bound objects.
        setOffer(complete ? Offer::Usable : Offer::Unusable);
        if (on && usable())
            showOverlays();
    }

    void seatCapabilities(wl_seat *, uint32_t capabilities)
    {
        // The event comes again whenever the seat's devices change, so both directions are
        // handled: a device that appeared is taken up, one that went is destroyed.
        const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
        if (hasPointer && !pointer) {
            pointer = wl_seat_get_pointer(seat);
            static const wl_pointer_listener listener = {entry<&Wayland::pointerEntered>,
                                                         entry<&Wayland::pointerLeft>,
                                                         entry<&Wayland::pointerMoved>,
                                                         entry<&Wayland::pointerPressed>,
                                                         ignored,
                                                         ignored,
                                                         ignored,
                                                         ignored,
                                                         ignored,
                                                         ignored};
            wl_pointer_add_listener(pointer, &listener, this);
        } else if (!hasPointer && pointer) {
            wl_pointer_destroy(pointer);
            pointer = nullptr;
            // No leave event can come from a pointer that is destroyed.
            pointerOn = nullptr;
        }
        const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
        if (hasKeyboard && !keyboard) {
            keyboard = wl_seat_get_keyboard(seat);
            static const wl_keyboard_listener listener = {
                entry<&Wayland::keymap>,     ignored, ignored,
                entry<&Wayland::keyPressed>, ignored, ignored};
            wl_keyboard_add_listener(keyboard, &listener, this);
        } else if (!hasKeyboard && keyboard) {
            wl_keyboard_destroy(keyboard);
            keyboard = nullptr;
        }
    }

    Output *outputOf(wl_surface *surface) const
    {
        for (const auto &output : outputs) {
            // An output without an overlay has a null surface too, so a null argument must not be
            // compared with it.
            if (surface && output->surface == surface)
                return output.get();
        }
        return nullptr;
    }

    void pointerEntered(wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x,
                        wl_fixed_t y)
    {
        pointerOn = outputOf(surface);
        pointerX = wl_fixed_to_double(x);
        pointerY = wl_fixed_to_double(y);
        // The cursor has to be set after every enter event, with that event's serial; the
        // compositor does not remember it from the last time.
        if (pointerOn)
            showCrosshair(serial, pointerOn->scale);
    }
    void pointerLeft(wl_pointer *, uint32_t, wl_surface *surface)
    {
        // libwayland passes null for a surface that the client has already destroyed.
        if (pointerOn && (!surface || pointerOn->surface == surface))
            pointerOn = nullptr;
    }
    void pointerMoved(wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        pointerX = wl_fixed_to_double(x);
        pointerY = wl_fixed_to_double(y);
    }
    // A press on the overlay ends sampling: the picker's own button is under it.
    void pointerPressed(wl_pointer *, uint32_t, uint32_t, uint32_t, uint32_t state)
    {
        // Events sent before the overlays went away may still arrive after stop(), hence the test
        // of `on`.
        if (on && pointerOn && state == WL_POINTER_BUTTON_STATE_PRESSED)
            owner.reportUserEnded();
    }
    // The descriptor belongs to the receiver, and one would leak with each keymap if it were not
    // closed. The map itself is not needed, as keys are compared by number.
    void keymap(wl_keyboard *, uint32_t, int32_t fd, uint32_t) { close(fd); }
    void keyPressed(wl_keyboard *, uint32_t, uint32_t, uint32_t key, uint32_t state)
    {
        if (on && state == WL_KEYBOARD_KEY_STATE_PRESSED && endsSampling(key))
            owner.reportUserEnded();
    }

    void showCrosshair(uint32_t serial, int scale)
    {
        if (!cursor)
            cursor = wl_compositor_create_surface(compositor);
        // The image is drawn again only when the pointer comes to an output of another scale. Its
        // surface and buffer serve every later entry.
        if (scale != cursorScale) {
            auto image = drawCrosshair(shm, scale);
            wl_surface_attach(cursor, image->buffer(), 0, 0);
            if (wl_surface_get_version(cursor) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
                wl_surface_set_buffer_scale(cursor, scale);
            wl_surface_damage(cursor, 0, 0, cursorSide, cursorSide);
            wl_surface_commit(cursor);
            // The old image is let go only now, after the surface has been given the new one.
            cursorImage = std::move(image);
            cursorScale = scale;
        }
        // The hot spot is in logical pixels, so it is not multiplied by the scale.
        wl_pointer_set_cursor(pointer, serial, cursor, cursorHotSpot, cursorHotSpot);
    }

    SharedBuffer *clearPixel()
    {
        if (!clear)
            clear = std::make_unique<SharedBuffer>(shm, WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
        return clear.get();
    }

    void showOverlays()
    {
        for (auto &output : outputs)
            output->show();
    }
    // Every overlay away, and the copy under way dropped with them.
    void hideOverlays()
    {
        copy.reset();
        for (auto &output : outputs)
            output->hide();
    }

    // Asks for the logical pixel under the pointer, unless a copy is under way.
    void askForCopy()
    {
        // With one copy at a time, frequent reads cannot pile up requests; they get the last
        // colour until the copy under way is done.
        if (copy || !pointerOn || !pointerOn->mapped)
            return;
        // A pointer on the far edge still falls in the last pixel: on a width of 1920, x = 1920
        // becomes 1919.999 and so column 1919. An x of 100.75 gives column 100, with 0.75 kept as
        // the place inside it.
        const double x = std::clamp(pointerX, 0.0, pointerOn->width - 0.001);
        const double y = std::clamp(pointerY, 0.0, pointerOn->height - 0.001);
        const int left = int(std::floor(x)), top = int(std::floor(y));
        // The 0 leaves the cursor out of the copy, so the crosshair does not colour the result.
        // The region is in the output's logical pixels.
        auto *frame = zwlr_screencopy_manager_v1_capture_output_region(
            screencopy, 0, pointerOn->output, left, top, 1, 1);
        copy.reset(new Copy{pointerOn, frame, x - left, y - top, {}});
        static const zwlr_screencopy_frame_v1_listener listener = {entry<&Wayland::copyDescribed>,
                                                                   entry<&Wayland::copyFlags>,
                                                                   entry<&Wayland::copyReady>,
                                                                   entry<&Wayland::copyFailed>,
                                                                   ignored,
                                                                   ignored,
                                                                   entry<&Wayland::copyBufferDone>};
        zwlr_screencopy_frame_v1_add_listener(frame, &listener, this);
    }

    // Guards each handler against a frame other than the one now awaited, and against there being
    // none.
    bool isCopy(zwlr_screencopy_frame_v1 *frame) const { return copy && copy->frame == frame; }

    void copyDescribed(zwlr_screencopy_frame_v1 *frame, uint32_t format, uint32_t width,
                       uint32_t height, uint32_t stride)
    {
        if (!isCopy(frame) || copy->described)
            return;
        // The last field, yInverted, is filled in by copyFlags(), which comes after the copy was
        // asked for and before it is ready.
        copy->region = {format, width, height, stride, false};
        copy->described = true;
        // Before version 3 no list of buffer kinds follows: the one described is the one.
        if (zwlr_screencopy_frame_v1_get_version(frame) < 3)
            askToCopy();
    }
    void copyBufferDone(zwlr_screencopy_frame_v1 *frame)
    {
        if (isCopy(frame))
            askToCopy();
    }
    // A copy that cannot be asked for is dropped, whatever stopped it: the next read asks again.
    void askToCopy()
    {
        // Taking the copy out of the member makes every failure below destroy it, frame included.
        // It is put back only where it goes on, so a failed one cannot block askForCopy().
        std::unique_ptr<Copy> pending = std::move(copy);
        if (pending->asked) {
            copy = std::move(pending);
            return;
        }
        const CopiedRegion &region = pending->region;
        // Tested before the format and sizes, which come from the compositor, are used to make a
        // buffer.
        if (!pending->described || !isReadable(region))
            failure::fail("the compositor offers no buffer that can be read");
        // The buffer is kept from copy to copy and replaced only when the description changes, as
        // it may on an output of another scale or format.
        if (!copyBuffer ||
            !copyBuffer->fits(region.format, region.width, region.height, region.stride)) {
            // Emptied first, so that the old memory is gone before the new is made, and a failure
            // leaves no buffer rather than an unsuitable one.
            copyBuffer.reset();
            copyBuffer = std::make_unique<SharedBuffer>(shm, region.format, region.width,
                                                        region.height, region.stride);
        }
        zwlr_screencopy_frame_v1_copy(pending->frame, copyBuffer->buffer());
        pending->asked = true;
        copy = std::move(pending);
    }
    void copyFlags(zwlr_screencopy_frame_v1 *frame, uint32_t flags)
    {
        if (isCopy(frame))
            copy->region.yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    }
    void copyReady(zwlr_screencopy_frame_v1 *frame, uint32_t, uint32_t, uint32_t)
    {
        if (!isCopy(frame))
            return;
        // One logical pixel can be several device pixels, 2 by 2 at scale 2, so the pointer's
        // place inside it goes along.
        const auto pixel = copiedPixel(copy->region, copyBuffer->data(), copyBuffer->size(),
                                       copy->withinX, copy->withinY);
        // The region and the place were needed until here; now the next read may ask for a new
        // copy.
        copy.reset();
        if (pixel) {
            newest = pixel;
            ++copies;
        }
    }
    void copyFailed(zwlr_screencopy_frame_v1 *frame)
    {
        // The newest colour stays as it was, and the next read asks again.
        if (isCopy(frame))
            copy.reset();
    }
};

WlrScreen::WlrScreen(QObject *parent) : QObject(parent), m_wayland(std::make_unique<Wayland>(*this))
{
    // A connection that fails half made offers nothing, as no connection does.
    if (!failure::attempt([&] { m_wayland->connect(); }, "connecting to the compositor"))
        m_wayland->lost();
}

// Defined here, where Wayland is a complete type, as the unique_ptr to it needs for its deletion.
WlrScreen::~WlrScreen() = default;

WlrScreen::Offer WlrScreen::offer() const
{
    return m_wayland->offer;
}

void WlrScreen::start()
{
    Wayland &wayland = *m_wayland;
    // Set before the offer is looked at: when it is still unknown, this flag is all that a start
    // leaves behind for everyGlobalListed().
    wayland.on = true;
    // A colour from an earlier sampling must not be taken for one of this.
    wayland.newest.reset();
    // A compositor that went away, or offers no screen copy: sampling gets nothing.
    if (!wayland.usable()) {
        if (wayland.offer != Offer::Unknown)
            reportGaveUp();
        return;
    }
    failure::attempt([&] { wayland.showOverlays(); });
    wayland.flushOrLose();
}

void WlrScreen::stop()
{
    Wayland &wayland = *m_wayland;
    wayland.on = false;
    wayland.hideOverlays();
    // Sent now, since no event need follow that would flush, and the overlays would stay over the
    // screen.
    wayland.flushOrLose();
}

std::optional<colour::ColourValue> WlrScreen::pixelUnderPointer()
{
    Wayland &wayland = *m_wayland;
    if (!wayland.on || !wayland.usable())
        return std::nullopt;
    // A copy that cannot be asked for skips this read.
    failure::attempt([&] { wayland.askForCopy(); });
    wayland.flushOrLose();
    // The result of an earlier request, since the copy asked for above arrives through the
    // notifier later. The first reads after a start therefore give nothing.
    return wayland.newest;
}

int WlrScreen::overlaysShown() const
{
    return int(std::count_if(m_wayland->outputs.begin(), m_wayland->outputs.end(),
                             [](const auto &output) { return output->mapped; }));
}

quint64 WlrScreen::copiesReceived() const
{
    return m_wayland->copies;
}

} // namespace desktop
