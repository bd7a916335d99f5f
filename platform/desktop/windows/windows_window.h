// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What a top-level window does on Windows where Qt's window procedure does otherwise: the menu
// key, a move to a monitor of another scale, and whether the focused control shows its focus.
#pragma once

#include "platform/desktop/desktop_ways.h"

#include <QtGlobal>

namespace desktop {

class WindowsWindow
{
public:
    using Seen = OwnWindow::Seen;
    using DpiChange = OwnWindow::DpiChange;

    // Sees a message of the window (a MSG) before Qt handles it.
    //
    // Alt or F10 pressed and released alone enters the window's menu mode, as Windows' default
    // window procedure does for a window without a menu bar: the next Down or Enter opens the
    // system menu. (Qt takes those keys for itself.)
    //
    // The focused control shows its focus only once the keyboard is used, as in Windows' own
    // windows: the window keeps Windows' state of its keyboard cues (WM_CHANGEUISTATE,
    // WM_UPDATEUISTATE, WM_QUERYUISTATE, the focus flag of it), which Tab and the arrow keys
    // clear, as Windows' dialogs do; the cues show always where the user set Windows so.
    Seen see(const void *message);

    // The window (native `window`) is shown: its focus cues hidden, and shown at once where the
    // system, from the last input, would show them (after the keyboard, not after the mouse).
    void shown(quintptr window);
    bool showsFocusCues() const { return m_alwaysShowCues || !m_hideFocus; }

private:
    unsigned m_loneMenuKey = 0; // the menu key held with nothing else since it went down
    bool m_hideFocus = false;
    bool m_alwaysShowCues = true;
};

} // namespace desktop
