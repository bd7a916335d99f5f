// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A clipboard picture made ready to show, as a table: drawn over the viewer's background where it
// is transparent, the alpha rule of bitmaps, and bitmaps that claim more rows than they carry or
// are run-length encoded, which are no picture (Qt's reader would fill what it lacks from the
// memory, or place what it has by values it never read).
#include "platform/desktop/decoders/decoded_picture.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A 24-bit BMP of `width` x `rows` of one colour, whose header says it has `claimed` rows and
// the compression `compression` (0: none).
QByteArray bitmap(int width, int rows, int claimed, quint32 compression = 0)
{
    QImage picture(width, rows, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    QByteArray bytes = encoded(picture, "BMP");
    qToLittleEndian<qint32>(claimed, bytes.data() + 22);
    qToLittleEndian<quint32>(compression, bytes.data() + 30);
    return bytes;
}

TEST(DecodedPicture, IsMadeReadyToShowOrIsNone)
{
    QImage halves(2, 1, QImage::Format_ARGB32);
    halves.setPixel(0, 0, qRgba(200, 0, 0, 255));
    halves.setPixel(1, 0, qRgba(0, 200, 0, 0));
    QImage clear(2, 1, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(7, 8, 9, 0));
    clear.setPixel(1, 0, qRgba(1, 2, 3, 0));
    const QColor background(50, 60, 70);
    struct Row
    {
        const char *what;
        QByteArray file;
        bool zeroAlphaIsOpaque;
        QColor background;
        std::vector<QRgb> shown; // its row, left to right; none for no picture
    };
    const Row rows[] = {
        {"transparent parts over the background",
         encoded(halves, "PNG"),
         false,
         background,
         {qRgb(200, 0, 0), background.rgb()}},
        {"a picture transparent everywhere, taken as opaque",
         encoded(clear, "PNG"),
         true,
         background,
         {qRgb(7, 8, 9), qRgb(1, 2, 3)}},
        {"the same, not taken so",
         encoded(clear, "PNG"),
         false,
         background,
         {background.rgb(), background.rgb()}},
        {"a bitmap that carries its rows",
         bitmap(3, 4, 4),
         false,
         background,
         {qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30)}},
        {"a bitmap upside down, as it may be",
         bitmap(3, 4, -4),
         false,
         background,
         {qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30)}},
        {"a bitmap that claims more rows than it carries",
         bitmap(7, 5, 500),
         false,
         background,
         {}},
        {"a bitmap said to be run-length encoded", bitmap(3, 4, 4, 1), false, background, {}},
        {"no picture at all", QByteArray("not a picture"), false, background, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QImage shown =
            desktop::decodedPicture(row.file, {}, row.background, row.zeroAlphaIsOpaque);
        ASSERT_EQ(shown.isNull(), row.shown.empty());
        if (shown.isNull())
            continue;
        EXPECT_EQ(shown.format(), QImage::Format_RGB32);
        ASSERT_EQ(shown.width(), int(row.shown.size()));
        for (int x = 0; x < shown.width(); ++x)
            EXPECT_EQ(shown.pixel(x, 0), row.shown[std::size_t(x)] | 0xff000000u) << "at " << x;
    }
}

} // namespace
