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

// The display, opened for one reading and released when it goes out of scope.
//
// On X11 the pointer and the pixel are read straight from the X server over Qt's own
// connection: in the server's physical pixels, so every pixel of every screen is reachable at
// any scale factor, and at a fraction of the cost of a screen grab. Other platforms use Qt's
// screen grab at logical positions.
class DisplayContext
{
public:
    DisplayContext();
    DisplayContext(const DisplayContext &) = delete;
    DisplayContext &operator=(const DisplayContext &) = delete;

    // Nothing when the pointer is on no screen this display can read.
    std::optional<ScreenPoint> cursorPos() const;
    // Nothing when the display refuses to give the pixel.
    std::optional<colour::ColourValue> pixel(const ScreenPoint &point) const;

private:
    xcb_connection_t *m_connection = nullptr;
};

} // namespace platform
