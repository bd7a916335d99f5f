// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen cast's frame store: frames checked against their buffer (and the file it is in)
// before a byte is read, read where they lie, and each negotiated pixel order decoded, as tables.
#include "platform/desktop/decoders/frame_store.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <limits>
#include <vector>

using namespace desktop;

namespace {

// A buffer holding a frame of `width` x `height` at `offset`, rows `stride` bytes apart, each
// pixel's four bytes (x, y, x ^ y, 0xEE) in memory order.
std::vector<std::uint8_t> buffer(int width, int height, std::size_t offset, std::size_t stride,
                                 std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0xAB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = offset + std::size_t(y) * stride + std::size_t(x) * 4;
            if (at + 4 > bytes.size())
                continue;
            bytes[at] = std::uint8_t(x);
            bytes[at + 1] = std::uint8_t(y);
            bytes[at + 2] = std::uint8_t(x ^ y);
            bytes[at + 3] = 0xEE;
        }
    }
    return bytes;
}

FrameMemory inMemory(const std::vector<std::uint8_t> &bytes, std::size_t declared)
{
    return {bytes.data(), -1, 0, declared};
}

#ifdef Q_OS_LINUX
// A compositor's memfd holding `bytes` from `at` on.
struct MemoryFile
{
    int fd = memfd_create("frame-store-test", MFD_CLOEXEC);
    MemoryFile(const std::vector<std::uint8_t> &bytes, off_t at)
    {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, at + off_t(bytes.size())), 0);
        EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    }
    ~MemoryFile() { close(fd); }
    Q_DISABLE_COPY_MOVE(MemoryFile)
};
#endif

TEST(FrameStore, DecodesEachPixelOrder)
{
    const std::uint8_t pixel[] = {0x11, 0x22, 0x33, 0x44};
    struct Row
    {
        PixelOrder order;
        colour::ColourValue expected;
    };
    const Row rows[] = {
        {PixelOrder::BGRx, colour::compose(0x33, 0x22, 0x11)},
        {PixelOrder::RGBx, colour::compose(0x11, 0x22, 0x33)},
        {PixelOrder::xRGB, colour::compose(0x22, 0x33, 0x44)},
        {PixelOrder::xBGR, colour::compose(0x44, 0x33, 0x22)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(decodePixel(row.order, pixel), row.expected) << int(row.order);
}

TEST(FrameStore, TakesFramesThatFitTheirBufferAndReadsInsideThem)
{
    struct Row
    {
        const char *what;
        int width, height;
        std::size_t offset;
        std::int32_t stride;  // as the chunk says
        std::size_t rowBytes; // the rows' real distance
        std::uint32_t size;   // as the chunk says
        std::size_t bufferSize;
        bool taken;
    };
    const Row rows[] = {
        {"tight rows", 5, 3, 0, 20, 20, 60, 60, true},
        {"stride 0 means tight", 5, 3, 0, 0, 20, 60, 60, true},
        {"padded rows", 5, 3, 0, 32, 32, 96, 96, true},
        {"the last row without its padding", 5, 3, 0, 32, 32, 84, 84, true},
        {"at an offset", 5, 3, 100, 20, 20, 60, 160, true},
        {"a size larger than the frame", 5, 3, 0, 20, 20, 1000, 1000, true},
        {"a size short of the last row", 5, 3, 0, 20, 20, 59, 60, false},
        {"a size beyond the buffer", 5, 3, 0, 20, 20, 600, 60, false},
        {"an offset beyond the buffer", 5, 3, 61, 20, 20, 0, 60, false},
        {"offset and size beyond the buffer", 5, 3, 40, 20, 20, 60, 60, false},
        {"offset and size wrapping round", 5, 3, 8, 20, 20, 0xFFFFFFF8u, 72, false},
        {"a stride shorter than a row", 5, 3, 0, 16, 16, 60, 60, false},
        {"a negative stride", 5, 3, 0, -20, 20, 60, 60, false},
        {"no width", 0, 3, 0, 20, 20, 60, 60, false},
        {"no height", 5, 0, 0, 20, 20, 60, 60, false},
        {"a side beyond the largest", FrameStore::largestSide + 1, 1, 0, 0, 0, 0xFFFFFFFFu,
         0xFFFFFFFFu, false},
        {"a huge stride", 5, 3, 0, std::numeric_limits<std::int32_t>::max(), 20, 60, 60, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Only the bytes a real buffer would hold: never more than the tests can allocate.
        const std::size_t real = std::min<std::size_t>(row.bufferSize, 4096);
        const auto bytes = buffer(row.width, row.height, row.offset, row.rowBytes, real);
        FrameStore store;
        const bool taken =
            store.take({PixelOrder::RGBx, row.width, row.height}, inMemory(bytes, row.bufferSize),
                       {std::uint32_t(row.offset), row.stride, row.size});
        ASSERT_EQ(taken, row.taken);
        if (!taken) {
            EXPECT_TRUE(store.isEmpty());
            EXPECT_FALSE(store.pixel(0, 0));
            continue;
        }
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                ASSERT_EQ(store.pixel(x, y), colour::compose(x, y, x ^ y)) << x << "," << y;
        for (const auto &[x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{row.width, 0},
                                   std::pair{0, row.height}})
            EXPECT_FALSE(store.pixel(x, y)) << x << "," << y;
    }
}

TEST(FrameStore, ADroppedFrameKeepsTheEarlierOne)
{
    const auto first = buffer(2, 2, 0, 8, 16);
    FrameStore store;
    ASSERT_TRUE(store.take({PixelOrder::BGRx, 2, 2}, inMemory(first, first.size()), {0, 8, 16}));
    const auto second = buffer(4, 4, 0, 16, 64);
    EXPECT_FALSE(store.take({PixelOrder::BGRx, 4, 4}, inMemory(second, 32), {0, 16, 64}));
    EXPECT_EQ(store.format().width, 2);
    EXPECT_EQ(store.pixel(1, 1), decodePixel(PixelOrder::BGRx, &first[12]));
    EXPECT_FALSE(store.pixel(3, 3));
}

#ifdef Q_OS_LINUX
// A compositor's file that lies about its size, shorter than the buffer it declares, or cut
// short after the frame was taken: nothing past its end is read, and a read there gives
// nothing instead of ending the program (a mapping would raise SIGBUS).
TEST(FrameStore, AFrameInAFileIsReadOnlyWhereTheFileHoldsIt)
{
    const auto bytes = buffer(8, 4, 0, 32, 128);
    const MemoryFile file(bytes, 4096);
    FrameStore store;
    // The whole frame in the file, from its buffer's place on.
    ASSERT_TRUE(store.take({PixelOrder::RGBx, 8, 4}, {nullptr, file.fd, 4096, 128}, {0, 32, 128}));
    EXPECT_EQ(store.pixel(7, 3), colour::compose(7, 3, 7 ^ 3));
    // A buffer declared twice as large as the file holds, and the frame in its second half.
    EXPECT_FALSE(
        store.take({PixelOrder::RGBx, 8, 4}, {nullptr, file.fd, 4096, 256}, {128, 32, 128}))
        << "a frame beyond the file's end";
    EXPECT_EQ(store.pixel(0, 0), colour::compose(0, 0, 0)) << "the earlier frame stays";
    // The file cut short after the frame was taken: its rows past the end read as nothing.
    ASSERT_EQ(ftruncate(file.fd, 4096 + 64), 0);
    EXPECT_EQ(store.pixel(7, 1), colour::compose(7, 1, 7 ^ 1));
    EXPECT_EQ(store.pixel(0, 2), std::nullopt);
    EXPECT_EQ(store.pixel(7, 3), std::nullopt);
    // A buffer's place past the file's end, and a file that is no file.
    EXPECT_FALSE(store.take({PixelOrder::RGBx, 1, 1}, {nullptr, file.fd, 1 << 20, 4}, {0, 4, 4}));
    EXPECT_FALSE(store.take({PixelOrder::RGBx, 1, 1}, {nullptr, -1, 0, 4}, {0, 4, 4}));
    EXPECT_FALSE(store.take({PixelOrder::RGBx, 1, 1}, {nullptr, 9999, 0, 4}, {0, 4, 4}));
}
#endif

} // namespace
