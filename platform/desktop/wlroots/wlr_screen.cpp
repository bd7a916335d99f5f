// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wlroots/wlr_screen.h"

#include "platform/desktop/wlroots/wlr_connection.h"
#include "platform/desktop/wlroots/wlr_copier.h"
#include "platform/desktop/wlroots/wlr_overlay.h"
#include "platform/failure/failure.h"

namespace desktop {
namespace {

// The keys that end sampling under the overlay, as evdev numbers them: Escape, Return, Space and
// the keypad's Enter, wherever the keyboard's layout puts them.
bool endsSampling(uint32_t key)
{
    return key == 1 || key == 28 || key == 57 || key == 96;
}

} // namespace

// The connection and what sampling makes of it: the overlay while sampling runs, and the
// copies of the pixel under the pointer.
struct WlrScreen::Wayland final : wlr::ConnectionEvents
{
    WlrScreen &owner;
    wlr::Connection connection{*this};
    wlr::Overlay overlay{connection};
    wlr::Copier copier{connection};
    bool on = false;

    explicit Wayland(WlrScreen &owner) : owner(owner) {}

    void offerKnown(bool usable) override
    {
        if (usable && on)
            overlay.show();
        emit owner.offerKnown(usable);
    }
    void connectionLost() override
    {
        copier.drop();
        overlay.hide();
        copier.forgetNewest();
        if (on)
            owner.reportGaveUp();
    }
    void outputAdded(wlr::Output &output) override
    {
        if (on && connection.usable())
            overlay.showOn(output);
    }
    void outputRemoved(wlr::Output &output) override
    {
        copier.forget(output);
        overlay.forget(output);
    }
    void pointerEntered(wl_surface *surface, uint32_t serial, double x, double y) override
    {
        overlay.pointerEntered(surface, serial, x, y);
    }
    void pointerLeft(wl_surface *surface) override { overlay.pointerLeft(surface); }
    void pointerMoved(double x, double y) override { overlay.pointerMoved(x, y); }
    // A press on the overlay ends sampling: the picker's own button is under it.
    void buttonPressed() override
    {
        if (on && overlay.pointer())
            owner.reportUserEnded();
    }
    void keyPressed(uint32_t key) override
    {
        if (on && endsSampling(key))
            owner.reportUserEnded();
    }
};

WlrScreen::WlrScreen(QObject *parent) : QObject(parent), m_wayland(std::make_unique<Wayland>(*this))
{
    m_wayland->connection.open(this);
}

WlrScreen::~WlrScreen() = default;

WlrScreen::Offer WlrScreen::offer() const
{
    return m_wayland->connection.offer();
}

void WlrScreen::start()
{
    Wayland &wayland = *m_wayland;
    wayland.on = true;
    wayland.copier.forgetNewest();
    // A compositor that went away, or offers no screen copy: sampling gets nothing.
    if (!wayland.connection.usable()) {
        if (wayland.connection.offer() != Offer::Unknown)
            reportGaveUp();
        return;
    }
    failure::attempt([&] { wayland.overlay.show(); });
    wayland.connection.flush();
}

void WlrScreen::stop()
{
    Wayland &wayland = *m_wayland;
    wayland.on = false;
    // The copy under way goes with the overlays.
    wayland.copier.drop();
    wayland.overlay.hide();
    wayland.connection.flush();
}

std::optional<colour::ColourValue> WlrScreen::pixelUnderPointer()
{
    Wayland &wayland = *m_wayland;
    if (!wayland.on || !wayland.connection.usable())
        return std::nullopt;
    // A copy that cannot be asked for skips this read.
    failure::attempt([&] {
        if (const auto pointer = wayland.overlay.pointer())
            wayland.copier.ask(*pointer);
    });
    wayland.connection.flush();
    return wayland.copier.newest();
}

int WlrScreen::overlaysShown() const
{
    return m_wayland->overlay.shown();
}

quint64 WlrScreen::copiesReceived() const
{
    return m_wayland->copier.received();
}

} // namespace desktop
