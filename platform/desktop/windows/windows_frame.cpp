// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_frame.h"

#include <windows.h>

namespace desktop {

bool placeWindowsOuter(quintptr window, const QRect &device)
{
    // The rectangle Windows' own SetWindowPos takes is the outer one; Qt's geometry is the
    // client area's, and Qt's frame leaves out the invisible borders.
    return SetWindowPos(reinterpret_cast<HWND>(window), nullptr, device.x(), device.y(),
                        device.width(), device.height(),
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}

} // namespace desktop
