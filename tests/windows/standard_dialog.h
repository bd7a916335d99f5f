// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' standard dialogs (the colour dialog, the message box: windows of the class "#32770")
// as a test on another thread finds and reads them while the program's thread is in their loop.
#pragma once

#include "../support/patience.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace standard_dialog {

// The visible standard dialog window of this process, waited for as long as the tests wait for
// an event; none where it never came.
inline HWND waitForDialog()
{
    struct Search
    {
        DWORD process = GetCurrentProcessId();
        HWND found = nullptr;
    } search;
    const auto visit = [](HWND window, LPARAM context) -> BOOL {
        auto *s = reinterpret_cast<Search *>(context);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (process == s->process && IsWindowVisible(window) && wcscmp(name, L"#32770") == 0) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    };
    for (const ULONGLONG end = GetTickCount64() + patience::eventMs;
         !search.found && GetTickCount64() < end;) {
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(10);
    }
    return search.found;
}

inline std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Waits, as long as the tests wait for an event, for `dialog` to be gone.
inline bool waitUntilClosed(HWND dialog)
{
    for (const ULONGLONG end = GetTickCount64() + patience::eventMs;
         IsWindow(dialog) && GetTickCount64() < end;)
        Sleep(10);
    return !IsWindow(dialog);
}

} // namespace standard_dialog
