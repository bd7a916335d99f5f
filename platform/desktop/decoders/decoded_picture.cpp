// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/decoded_picture.h"

#include "platform/desktop/decoders/little_endian.h"
#include "platform/failure/failure.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace desktop {
namespace {

using namespace little_endian;

// Whether every pixel of `picture` is fully transparent.
bool alphaIsZeroEverywhere(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

// Whether a BMP file holds every row its header says it has. Qt's reader gives the rows it does
// not find as whatever the memory held, which the viewer would show and pick from: a holder's
// file that claims 500 rows and carries 5 is no picture, and nor is one whose header is of no
// size the format has. Uncompressed and bit-field BMPs are measured; what is no BMP is left to
// the decoder's own checks.
bool carriesItsRows(const QByteArray &data)
{
    constexpr qsizetype fileHeader = 14;
    if (!data.startsWith("BM") || data.size() < fileHeader + 12)
        return true;
    const quint32 pixelsAt = u32At(data, 10);
    const quint32 header = u32At(data, fileHeader);
    qint64 width = 0, height = 0;
    quint32 bitsPerPixel = 0, compression = 0, coloursUsed = 0;
    if (header == 12) { // OS/2's core header
        width = u16At(data, fileHeader + 4);
        height = qint16(u16At(data, fileHeader + 6));
        bitsPerPixel = u16At(data, fileHeader + 10);
    } else if ((header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
                header == 124) &&
               data.size() >= fileHeader + 36) {
        width = qint32(u32At(data, fileHeader + 4));
        height = qint32(u32At(data, fileHeader + 8));
        bitsPerPixel = u16At(data, fileHeader + 14);
        compression = u32At(data, fileHeader + 16);
        coloursUsed = u32At(data, fileHeader + 32);
    } else {
        return false; // no header of the format's: nothing to measure its rows by
    }
    // The colour masks a plain header is followed by, and the colour table: whole, or the
    // decoder would take the colours it lacks from the memory too.
    constexpr quint32 rgb = 0, bitFields = 3, alphaBitFields = 6;
    const qint64 masks = header == 40 && compression == bitFields        ? 12
                         : header == 40 && compression == alphaBitFields ? 16
                                                                         : 0;
    const qint64 colours = bitsPerPixel > 8   ? 0
                           : coloursUsed != 0 ? qint64(coloursUsed)
                                              : qint64(1) << bitsPerPixel;
    const qint64 tablesEnd = fileHeader + qint64(header) + masks + colours * (header == 12 ? 3 : 4);
    if (tablesEnd > data.size())
        return false;
    // Run-length encoded pictures are no picture: where such a file stops short, Qt's decoder
    // places the pixels it has by values it never read.
    if (compression != rgb && compression != bitFields && compression != alphaBitFields)
        return false;
    // Nor is one of a pixel size the format has none of: Qt's decoder makes a picture of another
    // size of it (of 0 bits a pixel, say).
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    // Counted so that no claim overflows: the rows the bytes after the pixels' start can hold.
    const qint64 stride = (qAbs(width) * bitsPerPixel + 31) / 32 * 4;
    if (stride == 0)
        return true; // no pixel to a row: the decoder's to refuse
    // The decoder reads the pixels from where the file says, or right after the colour table
    // where it says a place before that.
    const qint64 after = data.size() - qMax(qint64(pixelsAt), tablesEnd);
    return after >= 0 && qAbs(height) <= after / stride;
}

} // namespace

QImage decodedAsItIs(const QByteArray &data, const QByteArray &format)
{
    if (!carriesItsRows(data))
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // QImageReader's allocation limit refuses pictures too large to hold; they come back null
    // like undecodable ones.
    QImageReader reader(&buffer, format);
    // A bitmap is read into a picture cleared first, which the BMP decoder takes where it is of
    // the size and format it reads: what a file leaves out (rows, colours) is then black rather
    // than whatever the memory held. Only within the reader's own allocation limit; other
    // decoders write every pixel or fail, and would only have one more picture to hold.
    QImage picture;
    const QSize size = data.startsWith("BM") ? reader.size() : QSize();
    const QImage::Format kind = reader.imageFormat();
    if (size.isValid() && kind != QImage::Format_Invalid) {
        const qint64 bytes =
            qint64(size.width()) * size.height() * QImage::toPixelFormat(kind).bitsPerPixel() / 8;
        const int limitMiB = QImageReader::allocationLimit();
        if (limitMiB == 0 || bytes <= qint64(limitMiB) * 1024 * 1024) {
            picture = QImage(size, kind);
            picture.fill(0);
        }
    }
    if (!reader.read(&picture))
        return {};
    return picture;
}

QImage decodedPicture(const QByteArray &data, const QByteArray &format, const QColor &background,
                      bool zeroAlphaIsOpaque)
{
    QImage picture;
    // A picture that cannot be made ready to show (no memory for its opaque copy) is none.
    const bool ready = failure::attempt([&] {
        picture = decodedAsItIs(data, format);
        if (picture.isNull())
            return;
        if (zeroAlphaIsOpaque && picture.hasAlphaChannel() && alphaIsZeroEverywhere(picture))
            picture = picture.convertToFormat(QImage::Format_RGB32);
        // Drawn here over the background it is shown on, so that the window's thread only takes
        // it: a large picture would keep the window waiting for a good part of a second.
        if (picture.hasAlphaChannel() && background.isValid()) {
            QImage opaque(picture.size(), QImage::Format_RGB32);
            if (opaque.isNull())
                failure::fail("no memory for the picture");
            opaque.fill(background);
            QPainter(&opaque).drawImage(0, 0, picture);
            picture = std::move(opaque);
        } else {
            picture = picture.convertToFormat(picture.hasAlphaChannel()
                                                  ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
        }
    });
    return ready ? picture : QImage();
}

} // namespace desktop
