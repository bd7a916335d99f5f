// Reading the colour that the display shows under the mouse pointer.
#pragma once

#include "colour/colour.h"

#include <functional>
#include <memory>
#include <optional>

namespace desktop {

// The screen as the sampler reads it.
class ScreenReader
{
public:
    virtual ~ScreenReader() = default;

    // Sampling begins. A reader that needs a stream or the user's permission asks for them here
    // without waiting for them; until they come, its reads give nothing.
    virtual void start() {}
    // Sampling ends: nothing of the reader runs until the next start().
    virtual void stop() {}

    // The colour of the pixel under the pointer now; nothing when it cannot be read.
    virtual std::optional<colour::ColourValue> pixelUnderPointer() = 0;

    // Called when a reader that asked for a stream or the user's permission at start() gets
    // none (refused, failed, or a stream that ended): until the next start() it reads nothing.
    void onGaveUp(std::function<void()> handler) { m_gaveUp = std::move(handler); }

protected:
    void reportGaveUp()
    {
        if (m_gaveUp)
            m_gaveUp();
    }

private:
    std::function<void()> m_gaveUp;
};

// The reader for the session the picker runs in: the screen's device context on Windows; the
// desktop portal's screen cast on a Wayland session, whatever platform Qt runs on there; the X
// server's own pixels on X11; Qt's screen grab elsewhere.
std::unique_ptr<ScreenReader> openScreenReader();

} // namespace desktop
