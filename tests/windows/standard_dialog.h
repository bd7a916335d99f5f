// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' standard dialogs (the colour dialog, the message box: windows of the class "#32770")
// and menus ("#32768") as a test on another thread finds and reads them while the program's
// thread is in their loop.
#pragma once

#include "../support/patience.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <windows.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>

namespace standard_dialog {

// The visible top-level window of this process of the system's class `className`, waited for
// until `end` (GetTickCount64's); none where it never came.
inline HWND waitForWindow(const wchar_t *className, ULONGLONG end)
{
    struct Search
    {
        const wchar_t *className;
        DWORD process = GetCurrentProcessId();
        HWND found = nullptr;
    } search{className};
    const auto visit = [](HWND window, LPARAM context) -> BOOL {
        auto *s = reinterpret_cast<Search *>(context);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (process == s->process && IsWindowVisible(window) && wcscmp(name, s->className) == 0) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    };
    while (!search.found && GetTickCount64() < end) {
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(10);
    }
    return search.found;
}

// The visible standard dialog window of this process, waited for as long as the tests wait for
// an event.
inline HWND waitForDialog()
{
    return waitForWindow(L"#32770", GetTickCount64() + patience::eventMs);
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

// Runs `open`, which returns once the dialog it opens has closed, while a thread of the test's
// own waits for the dialog and gives it to `answer`. A dialog the answer leaves open is sent the
// command `leave` once the patience is over, and where none came whatever Qt has open modally is
// closed, so that a failing test ends. Returns the dialog's window (gone by then), or none.
inline HWND answer(const std::function<void()> &open, const std::function<void(HWND)> &answer,
                   WPARAM leave)
{
    std::atomic<HWND> dialog = nullptr;
    std::thread answering([&] {
        const HWND found = waitForDialog();
        if (!found) {
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (QWidget *modal = QApplication::activeModalWidget())
                        modal->close();
                },
                Qt::QueuedConnection);
            return;
        }
        dialog = found;
        answer(found);
        if (!waitUntilClosed(found))
            PostMessageW(found, WM_COMMAND, leave, 0);
    });
    open();
    answering.join();
    return dialog.load();
}

} // namespace standard_dialog
