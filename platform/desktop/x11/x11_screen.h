// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The X server's own pixels: the pointer and the pixel under it, read straight from the server.
#pragma once

#include "platform/desktop/screen_reader.h"

#include <QPoint>

#include <optional>

struct xcb_connection_t;

namespace desktop {

// The pointer's place: the X screen and its physical pixel there.
struct ScreenPoint
{
    int screen = 0;
    QPoint position;
};

// The reads are in the server's physical pixels, so every pixel of every screen is reachable at
// any scale factor. They go over a connection of their own to the display Qt uses: on Qt's
// connection every reply also wakes Qt's event reader thread, which doubles what a tick costs
// the process.
class X11Screen final : public ScreenReader
{
public:
    // Connects to the display Qt runs on; isOpen() says whether there is one.
    X11Screen();
    ~X11Screen() override;
    Q_DISABLE_COPY_MOVE(X11Screen)

    bool isOpen() const { return m_connection != nullptr; }

    // Nothing when the pointer is on no screen of this display.
    std::optional<ScreenPoint> cursorPos() const;
    // Nothing when the server refuses to give the pixel.
    std::optional<colour::ColourValue> pixel(const ScreenPoint &point) const;
    // The pointer's place and the pixel there, read as cheaply as the server allows.
    std::optional<colour::ColourValue> pixelUnderPointer() override;

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_ownConnection = false;
    std::optional<ScreenPoint> m_lastPointer;
};

} // namespace desktop
