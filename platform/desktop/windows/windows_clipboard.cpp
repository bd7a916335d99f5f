// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_clipboard.h"

#include <QtEndian>

#include <windows.h>

#include <array>

namespace desktop {
namespace {

// Reads without a bounds check and at any alignment; the caller must have made sure that four
// bytes are there.
quint32 u32At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}
quint16 u16At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// The clipboard, opened for reading; another program may hold it open for a moment.
class ClipboardOpened
{
public:
    // Tries up to ten times with 20 ms after each failure, so a clipboard held by another program
    // costs about 200 ms before this gives up. isOpen() must be asked afterwards.
    ClipboardOpened()
    {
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
    // A copy would close the clipboard a second time.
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

// A packed bitmap is a BMP file without its 14-byte file header, so the work is finding where the
// pixels begin: after the header, any masks and the colour table.
QByteArray bmpFileOfPackedBitmap(const QByteArray &packed)
{
    constexpr qsizetype fileHeader = 14;
    if (packed.size() < 4)
        return {};
    const quint32 headerSize = u32At(packed, 0);
    qsizetype tableBytes = 0;
    if (headerSize == 12) {
        // BITMAPCOREHEADER: a colour table of three-byte entries below 16 bits a pixel.
        if (packed.size() < 12)
            return {};
        const quint16 bits = u16At(packed, 10);
        // At 8 bits a pixel, 3 << 8 gives 768 bytes for 256 entries; at 24 bits there is no table.
        tableBytes = bits <= 8 ? qsizetype(3) << bits : 0;
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (packed.size() < qsizetype(headerSize))
            return {};
        const quint16 bits = u16At(packed, 14);
        const quint32 compression = u32At(packed, 16);
        const quint32 used = u32At(packed, 32);
        // The masks follow a BITMAPINFOHEADER; the later headers hold them.
        constexpr quint32 bitFields = 3, alphaBitFields = 6;
        if (headerSize == 40 && compression == bitFields)
            tableBytes += 12;
        else if (headerSize == 40 && compression == alphaBitFields)
            tableBytes += 16;
        // A count given in the header wins; zero means the full table for the depth, so 256
        // colours at 8 bits and none above that.
        const quint64 colours = used != 0 ? used : (bits <= 8 ? quint64(1) << bits : 0);
        // Bounds the count before it is multiplied: 1000 bytes of data can hold at most 250
        // four-byte entries, and a larger claim is turned down.
        if (colours > quint64(packed.size()) / 4)
            return {};
        tableBytes += qsizetype(colours) * 4;
    } else {
        return {};
    }
    // A 40-byte header at 8 bits with a full table gives 14 + 40 + 1024 = 1078; at 32 bits with
    // three masks it gives 14 + 40 + 12 = 66.
    const qsizetype offset = fileHeader + qsizetype(headerSize) + tableBytes;
    if (offset > fileHeader + packed.size())
        return {};
    QByteArray file(fileHeader, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The file size goes at byte 2 and the pixel offset at byte 10; the reserved bytes between
    // them stay zero.
    qToLittleEndian<quint32>(quint32(fileHeader + packed.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    return file + packed;
}

WindowsClipboardPicture readWindowsClipboardPicture(qsizetype largest)
{
    using State = WindowsClipboardPicture::State;
    const ClipboardOpened clipboard;
    // Reported as None, not Refused, because nothing is known yet about what the clipboard holds.
    if (!clipboard.isOpen())
        return only(State::None);
    const UINT png = RegisterClipboardFormatW(L"PNG");
    const std::array<UINT, 3> preferred{png, UINT(CF_DIBV5), UINT(CF_DIB)};
    for (const UINT format : preferred) {
        // Zero means that the PNG format could not be registered.
        if (format == 0 || !IsClipboardFormatAvailable(format))
            continue;
        const HANDLE handle = GetClipboardData(format);
        // The first format on offer decides: if it cannot be had, the answer is Refused and the
        // later formats are not tried.
        if (!handle)
            return only(State::Refused);
        const SIZE_T size = GlobalSize(handle);
        if (size == 0 || size > SIZE_T(largest))
            return only(State::Refused);
        const void *locked = GlobalLock(handle);
        if (!locked)
            return only(State::Refused);
        // Copied while locked, because the memory belongs to the clipboard and must not be used
        // after it closes. For the same reason the handle is unlocked but not freed.
        QByteArray data(static_cast<const char *>(locked), qsizetype(size));
        GlobalUnlock(handle);
        WindowsClipboardPicture picture = only(State::Picture);
        if (format == png) {
            picture.data = std::move(data);
            picture.format = "png";
            return picture;
        }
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
