// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A Windows program's packed bitmap made the BMP file that holds it, as a table: where the file
// says the pixels begin for each header and table, the bitmaps that make no file, and one whose
// header claims more rows than it carries, which is no picture.
#include "platform/desktop/decoders/decoded_picture.h"
#include "platform/desktop/decoders/packed_bitmap.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

void put(QByteArray &to, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.append(char(value >> (8 * i)));
}

// A header of `size` bytes (12: the core one) for a `width` x `height` bitmap of `bits` a pixel,
// with `compression` and `used` colours, followed by `after` bytes of zeros.
QByteArray packed(quint32 size, int width, int height, int bits, quint32 compression = 0,
                  quint32 used = 0, int after = 0)
{
    QByteArray out;
    put(out, size, 4);
    if (size == 12) {
        put(out, quint32(width), 2);
        put(out, quint32(height), 2);
        put(out, 1, 2);
        put(out, quint32(bits), 2);
    } else {
        put(out, quint32(width), 4);
        put(out, quint32(height), 4);
        put(out, 1, 2);
        put(out, quint32(bits), 2);
        put(out, compression, 4);
        put(out, 0, 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, used, 4);
        put(out, 0, 4);
        out.append(qsizetype(size) - out.size(), '\0');
    }
    return out + QByteArray(after, '\0');
}

TEST(PackedBitmap, IsTheFileThatHoldsIt)
{
    struct Row
    {
        const char *what;
        QByteArray bitmap;
        qint64 pixelsAt; // in the file; -1 for no file
    };
    const Row rows[] = {
        {"a core header, 24 bits", packed(12, 1, 1, 24, 0, 0, 4), 14 + 12},
        {"a core header's table of three-byte colours", packed(12, 1, 1, 8, 0, 0, 768 + 4),
         14 + 12 + 768},
        {"an info header, 24 bits", packed(40, 1, 1, 24, 0, 0, 4), 14 + 40},
        {"its colour masks after it", packed(40, 1, 1, 32, 3, 0, 12 + 4), 14 + 40 + 12},
        {"and with alpha", packed(40, 1, 1, 32, 6, 0, 16 + 4), 14 + 40 + 16},
        {"the colours used, not all 256", packed(40, 1, 1, 8, 0, 2, 8 + 4), 14 + 40 + 8},
        {"a V5 header holds its masks", packed(124, 1, 1, 32, 3, 0, 4), 14 + 124},
        {"a header shorter than any", packed(40, 1, 1, 24).left(39), -1},
        {"a header of no size the format has", packed(36, 1, 1, 24, 0, 0, 8), -1},
        {"a header longer than the data", packed(124, 1, 1, 24).left(100), -1},
        {"a colour table past the data", packed(40, 1, 1, 8, 0, 0, 100), -1},
        {"more colours used than the data holds", packed(40, 1, 1, 8, 0, 0x40000000u, 4), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray file = desktop::bmpFileOfPackedBitmap(row.bitmap);
        if (row.pixelsAt < 0) {
            EXPECT_TRUE(file.isEmpty());
            continue;
        }
        ASSERT_EQ(file.size(), 14 + row.bitmap.size());
        EXPECT_TRUE(file.startsWith("BM") && file.endsWith(row.bitmap));
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 2), quint32(file.size()));
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 10), quint32(row.pixelsAt));
    }
}

TEST(PackedBitmap, IsShownOnlyWithEveryRowItClaims)
{
    // 3 x 2 pixels of 24 bits, rows padded to 12 bytes, bottom row first.
    QByteArray bitmap = packed(40, 3, 2, 24);
    for (int row = 0; row < 2; ++row)
        bitmap += QByteArray("\x30\x20\x10\x30\x20\x10\x30\x20\x10\0\0\0", 12);
    const QImage shown = desktop::decodedPicture(desktop::bmpFileOfPackedBitmap(bitmap), "bmp",
                                                 QColor(1, 2, 3), true);
    ASSERT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0x10, 0x20, 0x30));
    // The same, claiming 500 rows.
    qToLittleEndian<qint32>(500, bitmap.data() + 8);
    EXPECT_TRUE(desktop::decodedPicture(desktop::bmpFileOfPackedBitmap(bitmap), "bmp",
                                        QColor(1, 2, 3), true)
                    .isNull());
}

} // namespace
