// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen on Windows: the pointer's place from the system and the pixel there from the
// screen's device context, both in physical pixels.
#pragma once

#include "platform/desktop/screen_reader.h"

#include <QPoint>

#include <optional>

namespace desktop {

// The picker is aware of each monitor's scale (Qt's default on Windows), so the system gives it
// the pointer and the pixels in physical pixels of the whole desktop: every pixel of every
// monitor, those left of or above the primary one included, can be read at any scale, which
// Qt's grab, working in logical pixels, cannot.
class WindowsScreen final : public ScreenReader
{
public:
    std::optional<colour::ColourValue> pixelUnderPointer() override;

    // The pointer's place on the desktop; nothing when the system does not give it (a secure
    // desktop in front, as at a password prompt).
    static std::optional<QPoint> cursorPos();
    // The pixel at a physical place of the desktop; nothing outside every monitor, or when the
    // system refuses it.
    static std::optional<colour::ColourValue> pixel(QPoint position);
};

} // namespace desktop
