// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What a window of the program shows on Windows, read from its device context.
#pragma once

#include <QImage>
#include <QWidget>

#include <windows.h>

namespace window_pixels {

// What a window shows: its client area as its device context holds it, where Qt puts what it
// paints, in device pixels.
inline QImage shown(const QWidget &window)
{
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const HDC source = GetDC(hwnd);
    const HDC copy = CreateCompatibleDC(source);
    const HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    QImage picture;
    if (bitmap) {
        const HGDIOBJ kept = SelectObject(copy, bitmap);
        if (BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY))
            picture = QImage(static_cast<const uchar *>(bits), width, height, width * 4,
                             QImage::Format_RGB32)
                          .copy();
        SelectObject(copy, kept);
        DeleteObject(bitmap);
    }
    DeleteDC(copy);
    ReleaseDC(hwnd, source);
    return picture;
}

} // namespace window_pixels
