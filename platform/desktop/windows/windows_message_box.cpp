// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_message_box.h"

#include <windows.h>

namespace desktop {

bool showWindowsMessage(quintptr owner, const QString &title, const QString &text)
{
    // MB_OK with no MB_ICON* flag: the OK button alone, no icon and no sound of one.
    return MessageBoxW(reinterpret_cast<HWND>(owner), reinterpret_cast<LPCWSTR>(text.utf16()),
                       reinterpret_cast<LPCWSTR>(title.utf16()), MB_OK) != 0;
}

} // namespace desktop
