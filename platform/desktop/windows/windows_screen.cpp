// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_screen.h"

#include <windows.h>

namespace desktop {

std::optional<QPoint> WindowsScreen::cursorPos()
{
    POINT point{};
    if (!GetCursorPos(&point))
        return std::nullopt;
    return QPoint(point.x, point.y);
}

std::optional<colour::ColourValue> WindowsScreen::pixel(QPoint position)
{
    // Only a place on a monitor has a pixel: beside a smaller monitor, in the part of the
    // desktop's rectangle that no monitor shows, the device context answers with whatever it
    // holds (Wine's with changing junk) rather than CLR_INVALID.
    if (!MonitorFromPoint(POINT{position.x(), position.y()}, MONITOR_DEFAULTTONULL))
        return std::nullopt;
    // The device context of the whole desktop, whose origin is the primary monitor's corner.
    HDC screen = GetDC(nullptr);
    if (!screen)
        return std::nullopt;
    const COLORREF colour = GetPixel(screen, position.x(), position.y());
    ReleaseDC(nullptr, screen);
    if (colour == CLR_INVALID)
        return std::nullopt;
    // A COLORREF is 0x00BBGGRR, as a colour value is.
    return colour::compose(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

std::optional<colour::ColourValue> WindowsScreen::pixelUnderPointer()
{
    const std::optional<QPoint> position = cursorPos();
    return position ? pixel(*position) : std::nullopt;
}

} // namespace desktop
