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
#include "platform/desktop/decoders/decoded_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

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

QImage decodedByQt(const Input &input)
{
    QBuffer buffer;
    buffer.setData(input.file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, input.format).read();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Image formats and painting, with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    // Pictures of a megabyte at most: what is larger is refused alike, only slower.
    QImageReader::setAllocationLimit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Input input = inputOf(data, size);
    const QImage shown = desktop::decodedPicture(input.file, input.format, input.background,
                                                 input.zeroAlphaIsOpaque);
    const QImage decoded = decodedByQt(input);
    // No picture where Qt's reader gives none; where it gives one, either that picture or none
    // (a file that claims more rows than it carries is refused before Qt reads it).
    FUZZ_CHECK(!decoded.isNull() || shown.isNull());
    if (shown.isNull())
        return 0;
    // What is shown is the same picture decoded twice: no row of it is left to chance.
    FUZZ_CHECK(decoded == decodedByQt(input));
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
            if (qAlpha(was) == 255 || takenAsOpaque)
                FUZZ_CHECK(qRgb(qRed(was), qGreen(was), qBlue(was)) == (now | 0xff000000u));
            else if (qAlpha(was) == 0 && input.background.isValid())
                FUZZ_CHECK(now == (input.background.rgb() | 0xff000000u));
        }
    }
    return 0;
}
