// Reading the colour that the display shows under the mouse pointer.
#pragma once

#include "colour/colour.h"

#include <QPoint>

#include <optional>

struct xcb_connection_t;

namespace platform {

// The pointer's place: on X11 the X screen and its physical pixel, elsewhere Qt's global
// logical position.
struct ScreenPoint
{
    int screen = 0;
    QPoint position;
};

// The display's pixels.
//
// On X11 the pointer and the pixel are read straight from the X server, in its physical pixels,
// so every pixel of every screen is reachable at any scale factor. The reads go over a
// connection of their own to the display Qt uses: on Qt's connection every reply also wakes
// Qt's event reader thread, which doubles what a tick costs the process. Other platforms use
// Qt's screen grab at logical positions.
class Display
{
public:
    Display();
    ~Display();
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // Nothing when the pointer is on no screen this display can read.
    std::optional<ScreenPoint> cursorPos() const;
    // Nothing when the display refuses to give the pixel.
    std::optional<colour::ColourValue> pixel(const ScreenPoint &point) const;
    // The pointer's place and the pixel there, read as cheaply as the display allows.
    std::optional<colour::ColourValue> pixelUnderPointer();

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_ownConnection = false;
    std::optional<ScreenPoint> m_lastPointer;
};

} // namespace platform
