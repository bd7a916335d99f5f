// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A clipboard holder's picture made ready to show: any file, in any of the formats a holder
// offers, with the alpha rule of bitmaps and a background or none. Whatever the bytes: the
// picture is the one Qt's reader decodes, of its size, the same at every decoding (none where a
// bitmap claims rows it does not carry, which Qt would fill from the memory), and comes out
// opaque over a background or
// in one of the two formats the viewer draws; opaque pixels keep their colour, fully
// transparent ones show the background, and a picture transparent everywhere that the alpha
// rule takes as opaque keeps its colours.
#include "fuzz_support.h"
#include "picture_support.h"
#include "platform/desktop/decoders/decoded_picture.h"

namespace {

// The first byte: the format named (PNG, BMP, or found from the data), the alpha rule, and
// whether a background is set; the next three the background's colour; the rest the file.
struct Input
{
    QByteArray format;
    bool zeroAlphaIsOpaque;
    QColor background;
    QByteArray file;
};

Input inputOf(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray formats[] = {"png", "bmp", {}};
    return {formats[data[0] % 3], (data[0] & 4) != 0,
            data[0] & 8 ? QColor(data[1], data[2], data[3]) : QColor(),
            QByteArray(reinterpret_cast<const char *>(data) + 4, qsizetype(size) - 4)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startDecodingPictures(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Input input = inputOf(data, size);
    const QImage shown = desktop::decodedPicture(input.file, input.format, input.background,
                                                 input.zeroAlphaIsOpaque);
    const QImage decoded = desktop::decodedAsItIs(input.file, input.format);
    FUZZ_CHECK(shown.isNull() == decoded.isNull());
    if (shown.isNull())
        return 0;
    // The same at every decoding: no pixel of it is left to what the memory held. (Compared as
    // colours: an indexed picture's index beyond its colour table reads as its last colour.)
    FUZZ_CHECK(
        decoded.convertToFormat(QImage::Format_ARGB32) ==
        desktop::decodedAsItIs(input.file, input.format).convertToFormat(QImage::Format_ARGB32));
    FUZZ_CHECK(shown == desktop::decodedPicture(input.file, input.format, input.background,
                                                input.zeroAlphaIsOpaque));
    FUZZ_CHECK(shown.size() == decoded.size());
    const bool transparentEverywhere = [&] {
        const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) != 0)
                    return false;
        return decoded.hasAlphaChannel();
    }();
    const bool takenAsOpaque = input.zeroAlphaIsOpaque && transparentEverywhere;
    if (input.background.isValid() || !decoded.hasAlphaChannel() || takenAsOpaque)
        FUZZ_CHECK(shown.format() == QImage::Format_RGB32);
    else
        FUZZ_CHECK(shown.format() == QImage::Format_ARGB32_Premultiplied);
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb was = argb.pixel(x, y), now = shown.pixel(x, y);
            // A picture without an alpha channel is opaque, whatever a pixel's index beyond its
            // colour table reads as.
            if (qAlpha(was) == 255 || takenAsOpaque || !decoded.hasAlphaChannel())
                FUZZ_CHECK(qRgb(qRed(was), qGreen(was), qBlue(was)) == (now | 0xff000000u));
            else if (qAlpha(was) == 0 && input.background.isValid())
                FUZZ_CHECK(now == (input.background.rgb() | 0xff000000u));
        }
    }
    return 0;
}
