// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_clipboard.h"

#include "platform/desktop/decoders/packed_bitmap.h"

#include <windows.h>

#include <array>

namespace desktop {
namespace {

// The clipboard, opened for reading; another program may hold it open for a moment.
class ClipboardOpened
{
public:
    ClipboardOpened()
    {
        // A clipboard that stays held costs ten failed tries with 20 ms after each, about 200 ms,
        // before isOpen() answers false.
        for (int attempt = 0; attempt < 10 && !m_open; ++attempt) {
            m_open = ::OpenClipboard(nullptr) != FALSE;
            if (!m_open)
                Sleep(20);
        }
    }
    ~ClipboardOpened()
    {
        if (m_open)
            CloseClipboard();
    }
    // A copy would close the same opening twice.
    ClipboardOpened(const ClipboardOpened &) = delete;
    ClipboardOpened &operator=(const ClipboardOpened &) = delete;
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};

WindowsClipboardPicture only(WindowsClipboardPicture::State state)
{
    WindowsClipboardPicture picture;
    picture.state = state;
    return picture;
}

} // namespace

WindowsClipboardPicture readWindowsClipboardPicture(qsizetype largest)
{
    using State = WindowsClipboardPicture::State;
    const ClipboardOpened clipboard;
    if (!clipboard.isOpen())
        return only(State::None);
    const UINT png = RegisterClipboardFormatW(L"PNG");
    const std::array<UINT, 3> preferred{png, UINT(CF_DIBV5), UINT(CF_DIB)};
    // The first format on offer decides the result: when its data cannot be had, the answer is
    // Refused and the later formats are not tried.
    for (const UINT format : preferred) {
        // 0 is a format name that could not be registered.
        if (format == 0 || !IsClipboardFormatAvailable(format))
            continue;
        const HANDLE handle = GetClipboardData(format);
        if (!handle)
            return only(State::Refused);
        // The handle remains the clipboard's, so it is not freed here, and its bytes are copied
        // while the clipboard is still open. GlobalSize gives 0 when it fails, and otherwise the
        // size of the block, which may exceed what the program asked for.
        const SIZE_T size = GlobalSize(handle);
        if (size == 0 || size > SIZE_T(largest))
            return only(State::Refused);
        const void *locked = GlobalLock(handle);
        if (!locked)
            return only(State::Refused);
        QByteArray data(static_cast<const char *>(locked), qsizetype(size));
        GlobalUnlock(handle);
        WindowsClipboardPicture picture = only(State::Picture);
        if (format == png) {
            picture.data = std::move(data);
            picture.format = "png";
            return picture;
        }
        // The clipboard's bitmaps lack the file header that a BMP file begins with; an empty
        // result counts as unreadable.
        picture.data = bmpFileOfPackedBitmap(data);
        if (picture.data.isEmpty())
            return only(State::Refused);
        picture.format = "bmp";
        picture.fromBitmap = true;
        return picture;
    }
    return only(State::None);
}

} // namespace desktop
