// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// "Из буфера" with a picture another Windows program put on the clipboard, in each form Windows
// programs use: PNG, and bitmaps of 24 and 32 bits a pixel, bottom-up and top-down, with and
// without colour masks. The bitmaps are laid out here byte by byte; the shown pixels are read
// back from the viewer.
#include "../picker_fixture.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstring>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

// 7 x 5 pixels (odd, so that rows of 24-bit pixels are padded), each a colour of its own.
constexpr int width = 7, height = 5;
QRgb pixelAt(int x, int y)
{
    return qRgb(10 + 35 * x, 20 + 45 * y, (x * 53 + y * 29) & 0xFF);
}

void put32(QByteArray &to, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    to.append(bytes, 4);
}
void put16(QByteArray &to, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    to.append(bytes, 2);
}

enum class Rows
{
    BottomUp,
    TopDown
};
enum class Header
{
    Info,
    InfoWithMasks,
    V5WithAlpha
};

// A packed bitmap as CF_DIB and CF_DIBV5 hold it: the header, masks where they follow it, and
// the pixel rows, each padded to four bytes.
QByteArray packedBitmap(int bits, Rows rows, Header header, quint8 alpha = 0)
{
    QByteArray out;
    const bool masks = header != Header::Info;
    put32(out, header == Header::V5WithAlpha ? 124 : 40);
    put32(out, width);
    put32(out, quint32(rows == Rows::TopDown ? -height : height));
    put16(out, 1);
    put16(out, quint16(bits));
    put32(out, masks ? 3 : 0); // BI_BITFIELDS or BI_RGB
    put32(out, 0);             // image size, left to be worked out
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    if (header == Header::V5WithAlpha) {
        for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            put32(out, mask);
        put32(out, 0x73524742); // LCS_sRGB
        out.append(124 - out.size(), '\0');
    } else if (masks) {
        for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu})
            put32(out, mask);
    }
    for (int row = 0; row < height; ++row) {
        const int y = rows == Rows::TopDown ? row : height - 1 - row;
        QByteArray line;
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixelAt(x, y);
            line.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
            if (bits == 32)
                line.append(char(alpha));
        }
        while (line.size() % 4 != 0)
            line.append('\0');
        out.append(line);
    }
    return out;
}

QByteArray pngOfPicture()
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, pixelAt(x, y));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

struct Offered
{
    const char *name;
    const char *format; // the holder's name for it
    QByteArray data;
    bool readable = true;
};
void PrintTo(const Offered &offered, std::ostream *out)
{
    *out << offered.name;
}

class ClipboardTest : public PickerTest
{
protected:
    void TearDown() override
    {
        if (m_holder) {
            m_holder->closeWriteChannel();
            if (!m_holder->waitForFinished(5000))
                m_holder->kill();
        }
    }

    // Another program puts `data` on the clipboard in `format`, and holds it.
    void hold(const char *format, const QByteArray &data)
    {
        ASSERT_TRUE(m_file.open());
        m_file.write(data);
        m_file.flush();
        m_holder = std::make_unique<QProcess>();
        m_holder->start(QString::fromLocal8Bit(qgetenv("MIRVAL_CLIPBOARD_HOLDER")),
                        {QString::fromLatin1(format), m_file.fileName()});
        ASSERT_TRUE(m_holder->waitForStarted(patience::eventMs))
            << m_holder->errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_holder->canReadLine(); }, patience::eventMs))
            << "the holder did not take the clipboard: exit code " << m_holder->exitCode();
        ASSERT_EQ(m_holder->readLine().trimmed(), "held");
    }

    QTemporaryFile m_file;
    std::unique_ptr<QProcess> m_holder;
};

class EachForm : public ClipboardTest, public ::testing::WithParamInterface<Offered>
{};

TEST_P(EachForm, IsShownPixelForPixel)
{
    const Offered &offered = GetParam();
    ASSERT_NO_FATAL_FAILURE(hold(offered.format, offered.data));
    QSignalSpy read(&picker->viewer(), &ClipboardViewer::pictureRead);
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    ASSERT_TRUE(!read.isEmpty() || read.wait(patience::eventMs));
    ASSERT_EQ(read.front().front().toBool(), offered.readable);
    if (!offered.readable) {
        EXPECT_FALSE(window.Picture2->isVisible());
        return;
    }
    ASSERT_TRUE(window.Picture2->isVisible());
    EXPECT_EQ(window.Picture2->size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixelAt(x, y);
            EXPECT_EQ(window.Picture2->point((x + 0.5) * 15, (y + 0.5) * 15),
                      ColourValue(qRed(p) + 256 * qGreen(p) + 65536 * qBlue(p)))
                << "pixel " << x << "," << y;
        }
    }
}

QByteArray lyingBitmap()
{
    // Claims 30000 x 30000 pixels of 32 bits and holds a few.
    QByteArray bitmap = packedBitmap(32, Rows::BottomUp, Header::Info);
    qToLittleEndian<quint32>(30000, bitmap.data() + 4);
    qToLittleEndian<quint32>(30000, bitmap.data() + 8);
    return bitmap;
}

// A 24-bit bitmap whose header claims `rows` rows where it carries five: what it leaves out
// would be shown as whatever the memory held, and picked from.
QByteArray shortOfRows(Header header, int rows)
{
    QByteArray bitmap = packedBitmap(header == Header::Info ? 24 : 32, Rows::BottomUp, header);
    qToLittleEndian<quint32>(quint32(rows), bitmap.data() + 8);
    return bitmap;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EachForm,
    ::testing::Values(
        Offered{"png", "PNG", pngOfPicture()},
        Offered{"dib24BottomUp", "DIB", packedBitmap(24, Rows::BottomUp, Header::Info)},
        Offered{"dib24TopDown", "DIB", packedBitmap(24, Rows::TopDown, Header::Info)},
        Offered{"dib32BottomUp", "DIB", packedBitmap(32, Rows::BottomUp, Header::Info)},
        Offered{"dib32TopDownMasks", "DIB", packedBitmap(32, Rows::TopDown, Header::InfoWithMasks)},
        Offered{"dibV5Opaque", "DIBV5", packedBitmap(32, Rows::BottomUp, Header::V5WithAlpha, 255)},
        // Alpha left at zero everywhere, as Windows programs leave it: opaque, not invisible.
        Offered{"dibV5AlphaUnset", "DIBV5",
                packedBitmap(32, Rows::TopDown, Header::V5WithAlpha, 0)},
        Offered{"lyingHeader", "DIB", lyingBitmap(), false},
        Offered{"claims500Rows", "DIB", shortOfRows(Header::Info, 500), false},
        Offered{"v5ClaimsARowMore", "DIBV5", shortOfRows(Header::V5WithAlpha, height + 1), false},
        Offered{"truncatedHeader", "DIB", QByteArray("\x28\0\0\0\7\0", 6), false}),
    [](const ::testing::TestParamInfo<Offered> &info) { return std::string(info.param.name); });

} // namespace
