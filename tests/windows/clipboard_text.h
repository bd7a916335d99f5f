// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The clipboard's text as another Windows program reads it, for the tests on Windows.
#pragma once

#include <windows.h>

#include <string>

namespace clipboard_text {

// The clipboard's Unicode text, empty where it holds none. The clipboard is asked again for a
// second where another window still has it open.
inline std::wstring read()
{
    std::wstring text;
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt)
        Sleep(20);
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *locked = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace clipboard_text
