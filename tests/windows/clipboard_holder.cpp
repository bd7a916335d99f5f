// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Another Windows program holding the clipboard, as Paint or a screenshot does: puts a file's
// bytes there in one format (PNG, DIB or DIBV5), says "held", and holds it, answering what the
// system asks of its window, until its input closes.
//   windows_clipboard_holder PNG|DIB|DIBV5 <file>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

DWORD mainThread = 0;

DWORD WINAPI waitForInputToClose(void *)
{
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
    }
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    UINT format = 0;
    if (std::strcmp(argv[1], "PNG") == 0)
        format = RegisterClipboardFormatW(L"PNG");
    else if (std::strcmp(argv[1], "DIB") == 0)
        format = CF_DIB;
    else if (std::strcmp(argv[1], "DIBV5") == 0)
        format = CF_DIBV5;
    FILE *file = std::fopen(argv[2], "rb");
    if (format == 0 || !file)
        return 2;
    std::vector<char> bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    const HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, nullptr, nullptr);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!window || !data)
        return 1;
    std::memcpy(GlobalLock(data), bytes.data(), bytes.size());
    GlobalUnlock(data);
    if (!OpenClipboard(window))
        return 1;
    EmptyClipboard();
    const bool held = SetClipboardData(format, data) != nullptr;
    CloseClipboard();
    if (!held)
        return 1;
    std::puts("held");
    std::fflush(stdout);

    mainThread = GetCurrentThreadId();
    CreateThread(nullptr, 0, waitForInputToClose, nullptr, 0, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
