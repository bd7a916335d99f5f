// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen on a wlroots compositor (sway, Hyprland, river, labwc), whose portal cannot say
// where the pointer is: while sampling runs, a fully transparent overlay over every output takes
// the pointer, so that its events say where the pointer is (wlr_overlay.h), and every read asks
// the compositor for a copy of the screen there (wlr_copier.h). It speaks Wayland on a
// connection of its own (wlr_connection.h), read on the program's thread whenever the
// compositor has something to say; nothing here waits.
#pragma once

#include "platform/desktop/screen_reader.h"
#include "platform/desktop/wlroots/wlr_connection.h"

#include <QObject>

#include <memory>

namespace desktop {

class WlrScreen final : public QObject, public ScreenReader
{
    Q_OBJECT

public:
    using Offer = wlr::Offer;

    // Connects to the compositor of WAYLAND_DISPLAY and asks what it offers; returns at once.
    explicit WlrScreen(QObject *parent = nullptr);
    ~WlrScreen() override;

    Offer offer() const;

    // Shows the overlay on every output (and on any output that appears while sampling runs).
    void start() override;
    // Takes the overlays away; a copy under way is dropped.
    void stop() override;
    // The newest copied pixel; asks for the next copy under the pointer if none is under way.
    std::optional<colour::ColourValue> pixelUnderPointer() override;
    bool coversScreen() const override { return true; }

    // For the tests and the benchmarks: overlays on the screen now, copies received.
    int overlaysShown() const;
    quint64 copiesReceived() const;

signals:
    // Once, when offer() leaves Unknown.
    void offerKnown(bool usable);

private:
    struct Wayland;
    std::unique_ptr<Wayland> m_wayland;
};

} // namespace desktop
