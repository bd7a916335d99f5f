// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_window.h"

#include <windows.h>

namespace desktop {

std::optional<WindowsWindow::DpiChange> WindowsWindow::see(const void *message)
{
    const MSG &msg = *static_cast<const MSG *>(message);
    constexpr LPARAM repeated = LPARAM(1) << 30; // the key was down before this message
    const bool held = (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000);
    switch (msg.message) {
    case WM_SYSKEYDOWN:
        // Alt alone, or F10 with neither Shift (the context menu's key) nor Control: as system
        // keys, which Alt with Control (AltGr) is not.
        if (!(msg.lParam & repeated))
            m_loneMenuKey = (msg.wParam == VK_MENU || (msg.wParam == VK_F10 && !held))
                                ? unsigned(msg.wParam)
                                : 0;
        break;
    case WM_KEYDOWN:
        if (!(msg.lParam & repeated))
            m_loneMenuKey = 0;
        break;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (m_loneMenuKey != 0 && msg.wParam == m_loneMenuKey) {
            // Posted, so that Qt is done with the key before the menu's loop begins.
            PostMessageW(GetAncestor(msg.hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        m_loneMenuKey = 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_KILLFOCUS:
        m_loneMenuKey = 0;
        break;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(msg.lParam);
        if (!suggested)
            break;
        return DpiChange{int(HIWORD(msg.wParam)), QPoint(suggested->left, suggested->top)};
    }
    default:
        break;
    }
    return std::nullopt;
}

} // namespace desktop
