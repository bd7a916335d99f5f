// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The overlay that takes the pointer while sampling runs on a wlroots compositor: a fully
// transparent layer surface over each output, above every window, whose pointer events say
// where the pointer is, and the crosshair the pointer shows over it.
#pragma once

#include "platform/desktop/wlroots/wlr_connection.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct wl_surface;

namespace desktop {
class SharedBuffer;
}

namespace desktop::wlr {

// Where the pointer is over the overlay: on which output, how large that output's overlay is in
// logical pixels, and the place on it.
struct PointerPlace
{
    Output *output = nullptr;
    int width = 0, height = 0;
    double x = 0, y = 0;
};

class Overlay
{
public:
    explicit Overlay(Connection &connection);
    ~Overlay();
    Q_DISABLE_COPY_MOVE(Overlay)

    // On every output; shown on an output once, however often asked.
    void show();
    void showOn(Output &output);
    // Every surface away.
    void hide();
    // Before an output goes.
    void forget(const Output &output);

    // Surfaces on the screen now.
    int shown() const;

    void pointerEntered(wl_surface *surface, std::uint32_t serial, double x, double y);
    void pointerLeft(wl_surface *surface);
    void pointerMoved(double x, double y);
    // The pointer's place, while it is over a surface of the overlay the compositor has shown.
    std::optional<PointerPlace> pointer() const;

private:
    struct Surface;
    void showCrosshair(std::uint32_t serial, int scale);
    SharedBuffer *clearPixel();

    Connection &m_connection;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    std::unique_ptr<SharedBuffer> m_clear;

    Surface *m_pointerOn = nullptr; // the surface the pointer is over
    double m_pointerX = 0, m_pointerY = 0;
    wl_surface *m_cursor = nullptr;
    std::unique_ptr<SharedBuffer> m_cursorImage;
    int m_cursorScale = 0;
};

} // namespace desktop::wlr
