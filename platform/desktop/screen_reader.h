// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What every reader of the screen promises: the colour that the display shows under the mouse
// pointer, and how a reader that needs the desktop's consent or its own surface tells how
// sampling went.
#pragma once

#include "colour/colour.h"

#include <functional>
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

    // Whether the reader, while it runs, lays a surface of its own over the whole screen to
    // learn where the pointer is (and so covers the program's own window too).
    virtual bool coversScreen() const { return false; }

    // Called when a reader that asked for a stream or the user's permission at start() gets
    // none (refused, failed, or a stream that ended): until the next start() it reads nothing.
    void onGaveUp(std::function<void()> handler) { m_gaveUp = std::move(handler); }
    // Called when the user ends sampling through the reader's own surface (a press on the
    // overlay that covers the picker's button, or one of its keys): the colour stays.
    void onUserEnded(std::function<void()> handler) { m_userEnded = std::move(handler); }

protected:
    void reportGaveUp()
    {
        if (m_gaveUp)
            m_gaveUp();
    }
    void reportUserEnded()
    {
        if (m_userEnded)
            m_userEnded();
    }

private:
    std::function<void()> m_gaveUp;
    std::function<void()> m_userEnded;
};

} // namespace desktop
