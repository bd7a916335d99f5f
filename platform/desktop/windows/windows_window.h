// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What a top-level window does on Windows where Qt's window procedure does otherwise: the menu
// key, and a move to a monitor of another scale.
#pragma once

#include <QPoint>

#include <optional>

namespace desktop {

class WindowsWindow
{
public:
    // A move to a monitor of another DPI, as Windows tells it: the new DPI and the top left
    // corner of the outer rectangle it suggests there.
    struct DpiChange
    {
        int dpi = 96;
        QPoint topLeft;
    };

    // Sees a message of the window (a MSG) before Qt handles it. Alt or F10 pressed and released
    // alone enters the window's menu mode, as Windows' default window procedure does for a
    // window without a menu bar: the next Down or Enter opens the system menu. (Qt takes those
    // keys for itself.) Returns the DPI change where the message is one, for the window to take
    // its designed outer size again once Qt has handled it.
    std::optional<DpiChange> see(const void *message);

private:
    unsigned m_loneMenuKey = 0; // the menu key held with nothing else since it went down
};

} // namespace desktop
