// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wlroots/wlr_connection.h"

#include "platform/desktop/wlroots/wayland_entry.h"
#include "platform/failure/failure.h"

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <QSocketNotifier>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace desktop::wlr {

// Keeps one connection to the compositor and turns its events into calls on ConnectionEvents.
// Opening asks for the registry's globals and for a sync callback; what is listed before the
// callback is noted, then bound together if the needed interfaces are all there. A socket notifier
// drives the reading, which dispatches to the listener entries and then sends whatever requests
// they made. An Output gathers the transform, current mode and scale from its own wl_output. A
// connection that breaks is reported once and stays broken.
Output::Output(std::uint32_t name, wl_output *output) : name(name), output(output)
{
    // Static, because libwayland keeps the pointer to the table and not a copy. The slots follow
    // the protocol's order: geometry, mode, done, scale, name, description.
    static const wl_output_listener listener = {entry<&Output::geometry>,
                                                entry<&Output::mode>,
                                                ignored,
                                                entry<&Output::scaled>,
                                                ignored,
                                                ignored};
    wl_output_add_listener(output, &listener, this);
}

Output::~Output()
{
    // The release request exists from version 3 on; an output bound lower can only have its proxy
    // destroyed on this side.
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

void Output::geometry(wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *,
                      const char *, int32_t turned)
{
    transform = turned;
}

void Output::mode(wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    // Modes that are not the current one are passed over, and so are sides outside 1 to 32768; the
    // last accepted mode then stays.
    if ((flags & WL_OUTPUT_MODE_CURRENT) && width > 0 && height > 0 && width <= 1 << 15 &&
        height <= 1 << 15) {
        modeWidth = width;
        modeHeight = height;
    }
}

void Output::scaled(wl_output *, int32_t factor)
{
    // Held within 1 to 8: a factor of 0 becomes 1, and 12 becomes 8.
    scale = std::clamp(factor, 1, 8);
}

Connection::Connection(ConnectionEvents &events) : m_events(events) {}

void Connection::open(QObject *context)
{
    // A failure thrown while connecting counts as a lost connection. Finding no display is not
    // such a failure: connect then only makes the offer Unusable.
    if (!failure::attempt([&] { connect(context); }, "connecting to the compositor"))
        lose();
}

Connection::~Connection()
{
    if (!m_display)
        return;
    // The notifier watches the display's descriptor, so it goes before the disconnect closes it.
    // The outputs and the proxies below need the display to exist while they are destroyed.
    m_notifier.reset();
    m_outputs.clear();
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_viewporter)
        wp_viewporter_destroy(m_viewporter);
    if (m_screencopy)
        zwlr_screencopy_manager_v1_destroy(m_screencopy);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    // Still set only when the connection ends before the list of globals was complete.
    if (m_listed)
        wl_callback_destroy(m_listed);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void Connection::connect(QObject *context)
{
    // A null name leaves the choice of socket to the environment, as with WAYLAND_DISPLAY.
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        setOffer(Offer::Unusable);
        return;
    }
    m_registry = wl_display_get_registry(m_display);
    static const wl_registry_listener registryListener = {entry<&Connection::global>,
                                                          entry<&Connection::globalRemoved>};
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The compositor answers requests in order, so this callback arrives after the globals it
    // lists in answer to the registry request.
    m_listed = wl_display_sync(m_display);
    static const wl_callback_listener listedListener = {entry<&Connection::everyGlobalListed>};
    wl_callback_add_listener(m_listed, &listedListener, this);
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    // The context bounds the handler's life: once it is destroyed, Qt no longer calls the lambda.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, context, [this] {
        if (!failure::attempt([&] { readEvents(); }, "reading the compositor's events"))
            lose();
    });
    // The requests above are only queued so far. Unsent, they would get no answer, and the
    // notifier would have nothing to wake for.
    flush();
}

// What the compositor has sent, read without waiting: the socket has something to read.
void Connection::readEvents()
{
    // Preparing to read is refused while events wait in the queue, so those are dispatched first,
    // until the queue is empty.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0)
            failure::fail("the compositor's connection broke");
    }
    // Reading only moves events from the socket to the queue; the dispatch after it runs the
    // listeners.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        failure::fail("the compositor's connection broke");
    flush();
}

void Connection::flush()
{
    // EAGAIN means the socket is full, not broken: what is left stays queued for a later flush.
    if (m_display && !m_broken && wl_display_flush(m_display) < 0 && errno != EAGAIN)
        lose();
}

void Connection::lose()
{
    if (m_broken)
        return;
    // Set before anyone is told, so that a flush or a second loss from within the calls below
    // returns at once.
    m_broken = true;
    // A closed socket stays readable and would wake the notifier over and over. It is disabled
    // rather than destroyed, since this can run inside its own signal.
    if (m_notifier)
        m_notifier->setEnabled(false);
    failure::attempt([&] { m_events.connectionLost(); }, "the compositor's connection lost");
    // Changes nothing if the offer was known already; a loss before that reports both the loss and
    // an unusable offer.
    setOffer(Offer::Unusable);
}

void Connection::setOffer(Offer known)
{
    // The first answer stands, so offerKnown is called at most once.
    if (m_offer != Offer::Unknown)
        return;
    m_offer = known;
    failure::attempt([&] { m_events.offerKnown(known == Offer::Usable); },
                     "what the compositor offers");
}

// Until the list is complete the globals are only noted: a compositor that turns out not to
// offer the screen copy never sees an object bound by this connection.
void Connection::global(wl_registry *, std::uint32_t name, const char *interface,
                        std::uint32_t version)
{
    // Once the offer is Usable, a newcomer such as a plugged-in screen is bound straight away;
    // after Unusable it is dropped.
    if (m_offer == Offer::Unknown)
        m_listedGlobals.push_back({name, interface, version});
    else if (m_offer == Offer::Usable)
        bind(name, interface, version);
}

void Connection::bind(std::uint32_t name, const std::string &interface, std::uint32_t version)
{
    // Asking for more than the compositor advertises is a protocol error, and the cap keeps to
    // events the listener tables have slots for. With a cap of 4, an advertised 6 is bound as 4
    // and a 3 as 3.
    const auto bound = [&](const wl_interface *kind, std::uint32_t highest) {
        return wl_registry_bind(m_registry, name, kind, std::min(version, highest));
    };
    // The first global of a kind is kept and later ones are passed over, except for outputs, which
    // are all taken.
    if (interface == wl_compositor_interface.name && !m_compositor) {
        m_compositor = static_cast<wl_compositor *>(bound(&wl_compositor_interface, 4));
    } else if (interface == wl_shm_interface.name && !m_shm) {
        m_shm = static_cast<wl_shm *>(bound(&wl_shm_interface, 1));
    } else if (interface == wl_seat_interface.name && !m_seat) {
        m_seat = static_cast<wl_seat *>(bound(&wl_seat_interface, 5));
        static const wl_seat_listener listener = {entry<&Connection::seatCapabilities>, ignored};
        wl_seat_add_listener(m_seat, &listener, this);
    } else if (interface == wl_output_interface.name) {
        auto *output = static_cast<wl_output *>(bound(&wl_output_interface, 3));
        m_outputs.push_back(std::make_unique<Output>(name, output));
        // The listener hears of the output before its geometry, mode and scale have arrived: those
        // events come with a later dispatch.
        m_events.outputAdded(*m_outputs.back());
    } else if (interface == zwlr_layer_shell_v1_interface.name && !m_layerShell) {
        m_layerShell = static_cast<zwlr_layer_shell_v1 *>(bound(&zwlr_layer_shell_v1_interface, 4));
    } else if (interface == zwlr_screencopy_manager_v1_interface.name && !m_screencopy) {
        m_screencopy = static_cast<zwlr_screencopy_manager_v1 *>(
            bound(&zwlr_screencopy_manager_v1_interface, 3));
    } else if (interface == wp_viewporter_interface.name && !m_viewporter) {
        m_viewporter = static_cast<wp_viewporter *>(bound(&wp_viewporter_interface, 1));
    }
}

void Connection::globalRemoved(wl_registry *, std::uint32_t name)
{
    // A global withdrawn before the list is complete must not be bound from the notes.
    std::erase_if(m_listedGlobals, [&](const Global &global) { return global.name == name; });
    const auto gone = std::find_if(m_outputs.begin(), m_outputs.end(),
                                   [&](const auto &output) { return output->name == name; });
    if (gone == m_outputs.end())
        return;
    // The output goes whatever its listeners made of it.
    std::unique_ptr<Output> output = std::move(*gone);
    // Out of the list before the listener hears of it, while the local pointer keeps the Output
    // alive through the call.
    m_outputs.erase(gone);
    m_events.outputRemoved(*output);
}

void Connection::everyGlobalListed(wl_callback *, std::uint32_t)
{
    // The callback fires once. Clearing the pointer keeps the destructor from destroying it again.
    wl_callback_destroy(m_listed);
    m_listed = nullptr;
    const auto offered = [&](const wl_interface &kind) {
        return std::any_of(m_listedGlobals.begin(), m_listedGlobals.end(),
                           [&](const Global &global) { return global.interface == kind.name; });
    };
    // The viewporter and the outputs are not asked for here: without them the offer is still
    // usable.
    const bool complete = offered(wl_compositor_interface) && offered(wl_shm_interface) &&
                          offered(wl_seat_interface) && offered(zwlr_layer_shell_v1_interface) &&
                          offered(zwlr_screencopy_manager_v1_interface);
    // Bound before the offer is known, so that whoever hears of it finds the outputs.
    if (complete) {
        for (const Global &global : m_listedGlobals)
            bind(global.name, global.interface, global.version);
    }
    m_listedGlobals.clear();
    setOffer(complete ? Offer::Usable : Offer::Unusable);
}

void Connection::seatCapabilities(wl_seat *, std::uint32_t capabilities)
{
    // The event carries the whole set of capabilities, so it is compared with what is held. Going
    // from pointer and keyboard to keyboard alone drops the pointer and leaves the keyboard as it
    // was.
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        static const wl_pointer_listener listener = {entry<&Connection::pointerEntered>,
                                                     entry<&Connection::pointerLeft>,
                                                     entry<&Connection::pointerMoved>,
                                                     entry<&Connection::pointerButton>,
                                                     ignored,
                                                     ignored,
                                                     ignored,
                                                     ignored,
                                                     ignored,
                                                     ignored};
        wl_pointer_add_listener(m_pointer, &listener, this);
    } else if (!hasPointer && m_pointer) {
        wl_pointer_destroy(m_pointer);
        m_pointer = nullptr;
        // A destroyed pointer delivers no leave event, so the leaving is told here, with no
        // surface to name.
        m_events.pointerLeft(nullptr);
    }
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        // The slots are keymap, enter, leave, key, modifiers and repeat info; only the keymap and
        // the keys are acted on.
        static const wl_keyboard_listener listener = {entry<&Connection::keymap>, ignored, ignored,
                                                      entry<&Connection::key>,    ignored, ignored};
        wl_keyboard_add_listener(m_keyboard, &listener, this);
    } else if (!hasKeyboard && m_keyboard) {
        wl_keyboard_destroy(m_keyboard);
        m_keyboard = nullptr;
    }
}

void Connection::pointerEntered(wl_pointer *, std::uint32_t serial, wl_surface *surface,
                                std::int32_t x, std::int32_t y)
{
    // Positions come in fixed point with 8 fractional bits, relative to the surface: 384 becomes
    // 1.5.
    m_events.pointerEntered(surface, serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void Connection::pointerLeft(wl_pointer *, std::uint32_t, wl_surface *surface)
{
    m_events.pointerLeft(surface);
}

void Connection::pointerMoved(wl_pointer *, std::uint32_t, std::int32_t x, std::int32_t y)
{
    m_events.pointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void Connection::pointerButton(wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t state)
{
    // Any button counts alike, and releases are dropped.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        m_events.buttonPressed();
}

void Connection::keymap(wl_keyboard *, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    // The descriptor belongs to the receiver, so it is closed although the keymap goes unread;
    // otherwise one would leak with every keymap sent.
    close(fd);
}

void Connection::key(wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t key,
                     std::uint32_t state)
{
    // The key is passed as the raw code, with no keymap applied, so it names a place on the
    // keyboard and not a character.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        m_events.keyPressed(key);
}

} // namespace desktop::wlr
