// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A packed bitmap from the Windows clipboard, made the BMP file that holds it and shown as the
// viewer shows it. Whatever the bytes: the file is the bitmap behind a file header that points
// into it past the header; a picture shown is of the size the header says, the same at every
// decoding; and an uncompressed 24-bit one shows the very bytes of its rows where the header
// puts them, top row first or last as its height says.
#include "fuzz_support.h"
#include "picture_support.h"
#include "platform/desktop/decoders/decoded_picture.h"
#include "platform/desktop/decoders/little_endian.h"
#include "platform/desktop/decoders/packed_bitmap.h"

using namespace desktop::little_endian;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startDecodingPictures(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr qsizetype fileHeader = 14;
    const QByteArray packed(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray file = desktop::bmpFileOfPackedBitmap(packed);
    if (file.isEmpty())
        return 0;
    FUZZ_CHECK(file.size() == fileHeader + packed.size() && file.endsWith(packed));
    FUZZ_CHECK(file.startsWith("BM") && u32At(file, 2) == quint32(file.size()));
    const quint32 header = u32At(packed, 0);
    const quint32 pixelsAt = u32At(file, 10);
    FUZZ_CHECK(pixelsAt >= fileHeader + header && pixelsAt <= quint32(file.size()));

    // As the clipboard reader shows it: a bitmap, over the viewer's background.
    const QColor background(40, 50, 60);
    const QImage shown = desktop::decodedPicture(file, "bmp", background, true);
    if (shown.isNull())
        return 0;
    FUZZ_CHECK(shown == desktop::decodedPicture(file, "bmp", background, true));
    const bool core = header == 12;
    const qint64 width = core ? u16At(packed, 4) : i32At(packed, 4);
    const qint64 height = core ? qint16(u16At(packed, 6)) : i32At(packed, 8);
    FUZZ_CHECK(shown.width() == qAbs(width) && shown.height() == qAbs(height));
    const qint64 bits = u16At(packed, core ? 10 : 14);
    const qint64 compression = core ? 0 : i32At(packed, 16);
    if (bits != 24 || compression != 0 || width <= 0)
        return 0;
    // Its rows follow the header and the colours it says it uses (none in a core header).
    const qint64 rowsAt = header + (core ? 0 : 4 * qint64(u32At(packed, 32)));
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < shown.height(); ++y) {
        const qint64 row = height > 0 ? height - 1 - y : y;
        for (int x = 0; x < shown.width(); ++x) {
            const qint64 at = rowsAt + row * stride + x * 3;
            const auto *p = reinterpret_cast<const std::uint8_t *>(packed.constData() + at);
            FUZZ_CHECK(shown.pixel(x, y) == qRgb(p[2], p[1], p[0]));
        }
    }
    return 0;
}
