// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// An X server's pixels decoded by the visual's masks and the server's byte order, as a table of
// the visuals servers have: every channel expanded to the exact 0..255 value.
#include "platform/desktop/decoders/x11_pixel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace desktop;

namespace {

// The pixel value's bytes as the server sends them.
std::array<std::uint8_t, 4> bytesOf(std::uint32_t value, int bytes, bool lsbFirst)
{
    std::array<std::uint8_t, 4> out{};
    for (int i = 0; i < bytes; ++i)
        out[std::size_t(lsbFirst ? i : bytes - 1 - i)] = std::uint8_t(value >> (8 * i));
    return out;
}

TEST(X11Pixel, DecodesEveryVisualInEitherByteOrder)
{
    struct Row
    {
        const char *visual;
        VisualMasks masks;
        int bytes;
        std::uint32_t value;
        int red, green, blue;
    };
    const Row rows[] = {
        {"depth 24, 32 bits", {0xFF0000, 0x00FF00, 0x0000FF}, 4, 0x00123456, 0x12, 0x34, 0x56},
        {"depth 24, 24 bits", {0xFF0000, 0x00FF00, 0x0000FF}, 3, 0xFEDCBA, 0xFE, 0xDC, 0xBA},
        {"depth 24, blue high", {0x0000FF, 0x00FF00, 0xFF0000}, 4, 0x00123456, 0x56, 0x34, 0x12},
        {"depth 32 with alpha", {0xFF0000, 0x00FF00, 0x0000FF}, 4, 0xAB102030, 0x10, 0x20, 0x30},
        // 5-6-5: 31 and 63 are full, 1 of 31 is 8, 1 of 63 is 4.
        {"depth 16, full", {0xF800, 0x07E0, 0x001F}, 2, 0xFFFF, 255, 255, 255},
        {"depth 16, lowest steps", {0xF800, 0x07E0, 0x001F}, 2, 0x0821, 8, 4, 8},
        {"depth 16, middle",
         {0xF800, 0x07E0, 0x001F},
         2,
         (16u << 11) | (32u << 5) | 16u,
         132,
         130,
         132},
        {"depth 15", {0x7C00, 0x03E0, 0x001F}, 2, (31u << 10) | (15u << 5) | 1u, 255, 123, 8},
        // 10 bits a channel keep their top 8.
        {"depth 30",
         {0x3FF00000, 0x000FFC00, 0x000003FF},
         4,
         (0x3FFu << 20) | (0x200u << 10) | 3u,
         255,
         128,
         0},
        {"depth 8, 3-3-2", {0xE0, 0x1C, 0x03}, 1, 0xE3, 255, 0, 255},
        {"no masks", {0, 0, 0}, 4, 0xFFFFFFFF, 0, 0, 0},
    };
    for (const Row &row : rows) {
        for (const bool lsbFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.visual) + (lsbFirst ? ", LSB first" : ", MSB first"));
            const auto bytes = bytesOf(row.value, row.bytes, lsbFirst);
            EXPECT_EQ(decodeX11Pixel(bytes.data(), row.bytes, lsbFirst, row.masks),
                      colour::compose(row.red, row.green, row.blue));
        }
    }
}

// Every value of a channel of 1 to 8 bits expands to the nearest of 0..255, ends included.
TEST(X11Pixel, NarrowChannelsExpandToTheNearestValue)
{
    for (int bits = 1; bits <= 8; ++bits) {
        const std::uint32_t maximum = (1u << bits) - 1;
        for (std::uint32_t v = 0; v <= maximum; ++v) {
            const int expected = int((v * 255 + maximum / 2) / maximum);
            ASSERT_EQ(maskedChannel(v << 3, maximum << 3), expected) << bits << " bits, " << v;
        }
    }
}

} // namespace
