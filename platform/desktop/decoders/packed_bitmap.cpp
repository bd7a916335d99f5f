// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/packed_bitmap.h"

#include "platform/desktop/decoders/little_endian.h"

namespace desktop {
using namespace little_endian;

// Works out from the header's own fields how many bytes of masks and colour table precede the
// pixels, then prepends a 14-byte file header; the packed bytes follow unchanged.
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
        tableBytes = bits <= 8 ? qsizetype(3) << bits : 0;
    } else if (headerSize >= 40 && headerSize <= 124) {
        // The furthest field read below ends at byte 36, inside even the smallest header accepted
        // here.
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
        // A nonzero count wins at any depth; zero means a full table up to 8 bits, none above.
        const quint64 colours = used != 0 ? used : (bits <= 8 ? quint64(1) << bits : 0);
        // Bounded before it is multiplied, so a huge claimed count cannot overflow the sums below.
        if (colours > quint64(packed.size()) / 4)
            return {};
        tableBytes += qsizetype(colours) * 4;
    } else {
        return {};
    }
    // For a 40-byte header without masks, 8 bits and a zero count: 14 + 40 + 256 * 4 = 1078.
    const qsizetype offset = fileHeader + qsizetype(headerSize) + tableBytes;
    if (offset > fileHeader + packed.size())
        return {};
    QByteArray file(fileHeader, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // Bytes 6 to 9, between the two fields, stay zero from the fill.
    qToLittleEndian<quint32>(quint32(fileHeader + packed.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    return file + packed;
}

} // namespace desktop
