// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_window.h"

#include <windows.h>

namespace desktop {
namespace {

// The user's setting to show keyboard cues always ("Underline access keys"), off by default.
bool cuesAlwaysShown()
{
    BOOL always = FALSE;
    return SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0) && always;
}

bool isNavigationKey(WPARAM key)
{
    return key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

} // namespace

void WindowsWindow::shown(quintptr handle)
{
    const auto window = reinterpret_cast<HWND>(handle);
    m_alwaysShowCues = cuesAlwaysShown();
    m_hideFocus = true;
    // Windows keeps the state as well, and shows the cues of a window shown after keyboard input
    // (UIS_INITIALIZE): hidden first, it tells the window when it clears them. (Wine keeps no
    // state, and never does.)
    DefWindowProcW(window, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    DefWindowProcW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS), 0);
}

WindowsWindow::Seen WindowsWindow::see(const void *message)
{
    const MSG &msg = *static_cast<const MSG *>(message);
    Seen seen;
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
        if (isNavigationKey(msg.wParam) && !showsFocusCues())
            SendMessageW(GetAncestor(msg.hwnd, GA_ROOT), WM_CHANGEUISTATE,
                         MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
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
    case WM_DPICHANGED:
        if (const auto *suggested = reinterpret_cast<const RECT *>(msg.lParam))
            seen.dpiChange =
                DpiChange{int(HIWORD(msg.wParam)), QPoint(suggested->left, suggested->top)};
        break;
    case WM_CHANGEUISTATE:
        // A top-level window applies a change to itself and its children, unless the cues show
        // always; the system decides an initialisation, and tells the window.
        if (LOWORD(msg.wParam) == UIS_INITIALIZE)
            break;
        if (!m_alwaysShowCues && msg.lParam == 0)
            SendMessageW(msg.hwnd, WM_UPDATEUISTATE, msg.wParam, 0);
        seen.answer = 0;
        break;
    case WM_UPDATEUISTATE:
        // Kept here, and by the system too, to which the message goes on.
        if ((HIWORD(msg.wParam) & UISF_HIDEFOCUS) &&
            (LOWORD(msg.wParam) == UIS_SET || LOWORD(msg.wParam) == UIS_CLEAR)) {
            const bool wasShown = showsFocusCues();
            m_hideFocus = LOWORD(msg.wParam) == UIS_SET;
            seen.focusCuesChanged = showsFocusCues() != wasShown;
        }
        break;
    case WM_QUERYUISTATE:
        seen.answer = qintptr((DefWindowProcW(msg.hwnd, WM_QUERYUISTATE, 0, 0) & ~UISF_HIDEFOCUS) |
                              (showsFocusCues() ? 0 : UISF_HIDEFOCUS));
        break;
    case WM_SETTINGCHANGE:
        if (msg.wParam == SPI_SETKEYBOARDCUES) {
            const bool wasShown = showsFocusCues();
            m_alwaysShowCues = cuesAlwaysShown();
            seen.focusCuesChanged = showsFocusCues() != wasShown;
        }
        break;
    default:
        break;
    }
    return seen;
}

} // namespace desktop
