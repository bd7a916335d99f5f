// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen copy's own Wayland connection to a wlroots compositor: what the compositor offers
// (its registry), its outputs, and the seat's pointer and keyboard. It is read on the program's
// thread by a socket notifier whenever the compositor has written, and never waits: no
// blocking read, no round trip.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QSocketNotifier;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_callback;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;

namespace desktop::wlr {

enum class Offer
{
    Unknown,  // the compositor has not yet listed what it offers
    Usable,   // it offers the overlay and the screen copy
    Unusable, // no compositor, or one without them
};

// One output of the compositor.
struct Output
{
    Output(std::uint32_t name, wl_output *output);
    ~Output();
    Q_DISABLE_COPY_MOVE(Output)

    const std::uint32_t name; // in the registry
    wl_output *const output;
    int scale = 1; // the whole-number scale the compositor gives buffers for this output
    // The current mode in device pixels, as the output is sized before its transform, and the
    // transform: together with the logical size, the fractional scale.
    int modeWidth = 0, modeHeight = 0;
    int transform = 0;

private:
    void geometry(wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *,
                  const char *, int32_t transform);
    void mode(wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t);
    void scaled(wl_output *, int32_t factor);
};

// What the reader hears of the connection. Each runs inside the failure boundary.
class ConnectionEvents
{
public:
    // Once, when the offer leaves Unknown.
    virtual void offerKnown(bool usable) = 0;
    // The connection broke: nothing more is read or asked.
    virtual void connectionLost() = 0;
    virtual void outputAdded(Output &output) = 0;
    // Before the output goes.
    virtual void outputRemoved(Output &output) = 0;
    virtual void pointerEntered(wl_surface *surface, std::uint32_t serial, double x, double y) = 0;
    virtual void pointerLeft(wl_surface *surface) = 0;
    virtual void pointerMoved(double x, double y) = 0;
    virtual void buttonPressed() = 0;
    // An evdev key code.
    virtual void keyPressed(std::uint32_t key) = 0;

protected:
    ~ConnectionEvents() = default;
};

class Connection
{
public:
    explicit Connection(ConnectionEvents &events);
    ~Connection();
    Q_DISABLE_COPY_MOVE(Connection)

    // Connects to the compositor of WAYLAND_DISPLAY and asks what it offers; returns at once,
    // and the answers come to `events` while the event loop runs, in `context`'s thread. A
    // connection that fails half made offers nothing, as no connection does.
    void open(QObject *context);

    Offer offer() const { return m_offer; }
    // It offers the overlay and the copy, and the connection holds.
    bool usable() const { return m_offer == Offer::Usable && !m_broken; }

    // Sends what was asked; a full socket keeps the rest for the next flush, a broken one is
    // lost.
    void flush();
    // Gives the connection up: nothing more is read or asked.
    void lose();

    wl_compositor *compositor() const { return m_compositor; }
    wl_shm *shm() const { return m_shm; }
    wl_pointer *pointer() const { return m_pointer; }
    zwlr_layer_shell_v1 *layerShell() const { return m_layerShell; }
    zwlr_screencopy_manager_v1 *screencopy() const { return m_screencopy; }
    wp_viewporter *viewporter() const { return m_viewporter; }
    const std::vector<std::unique_ptr<Output>> &outputs() const { return m_outputs; }

private:
    struct Global
    {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

    void connect(QObject *context);
    void readEvents();
    void setOffer(Offer known);
    void bind(std::uint32_t name, const std::string &interface, std::uint32_t version);

    // The compositor's events.
    void global(wl_registry *, std::uint32_t name, const char *interface, std::uint32_t version);
    void globalRemoved(wl_registry *, std::uint32_t name);
    void everyGlobalListed(wl_callback *, std::uint32_t);
    void seatCapabilities(wl_seat *, std::uint32_t capabilities);
    void pointerEntered(wl_pointer *, std::uint32_t serial, wl_surface *surface, std::int32_t x,
                        std::int32_t y);
    void pointerLeft(wl_pointer *, std::uint32_t, wl_surface *surface);
    void pointerMoved(wl_pointer *, std::uint32_t, std::int32_t x, std::int32_t y);
    void pointerButton(wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t state);
    void keymap(wl_keyboard *, std::uint32_t, std::int32_t fd, std::uint32_t);
    void key(wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state);

    ConnectionEvents &m_events;
    wl_display *m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    wl_registry *m_registry = nullptr;
    wl_callback *m_listed = nullptr;
    std::vector<Global> m_listedGlobals; // until the registry has listed every one
    wl_compositor *m_compositor = nullptr;
    wl_shm *m_shm = nullptr;
    wl_seat *m_seat = nullptr;
    wl_pointer *m_pointer = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    zwlr_layer_shell_v1 *m_layerShell = nullptr;
    zwlr_screencopy_manager_v1 *m_screencopy = nullptr;
    wp_viewporter *m_viewporter = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    Offer m_offer = Offer::Unknown;
    bool m_broken = false;
};

} // namespace desktop::wlr
