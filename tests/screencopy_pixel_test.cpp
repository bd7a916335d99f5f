// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The compositor's copy of the logical pixel under the pointer: the device pixel under the
// pointer's place in it, at every scale and row order, each buffer format, and the buffers that
// cannot be read, as tables.
#include "platform/desktop/decoders/screencopy_pixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace desktop;

namespace {

constexpr std::uint32_t argb8888 = 0, xrgb8888 = 1;
constexpr std::uint32_t fourCc(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

// A region of width x height device pixels, rows `stride` bytes apart, each pixel's bytes in
// memory (column, row, 0x40, 0xFF): in XRGB8888 its colour is red 0x40, green row, blue column.
std::vector<std::uint8_t> region(std::uint32_t width, std::uint32_t height, std::uint32_t stride)
{
    std::vector<std::uint8_t> bytes(std::size_t(stride) * height, 0xAB);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t *pixel = bytes.data() + y * stride + x * 4;
            pixel[0] = std::uint8_t(x);
            pixel[1] = std::uint8_t(y);
            pixel[2] = 0x40;
            pixel[3] = 0xFF;
        }
    }
    return bytes;
}

TEST(ScreencopyPixel, PicksTheDevicePixelUnderThePointer)
{
    struct Row
    {
        const char *what;
        std::uint32_t width, height, stride;
        bool yInverted;
        double withinX, withinY;
        int column, row; // the device pixel read
    };
    const Row rows[] = {
        {"scale 1", 1, 1, 4, false, 0.7, 0.2, 0, 0},
        {"scale 2, top left", 2, 2, 8, false, 0.25, 0.25, 0, 0},
        {"scale 2, top right", 2, 2, 8, false, 0.75, 0.25, 1, 0},
        {"scale 2, bottom left", 2, 2, 8, false, 0.25, 0.75, 0, 1},
        {"scale 2, bottom right, padded rows", 2, 2, 16, false, 0.75, 0.75, 1, 1},
        {"scale 2, rows bottom first", 2, 2, 8, true, 0.25, 0.25, 0, 1},
        {"scale 3, the middle", 3, 3, 12, false, 0.5, 0.5, 1, 1},
        {"scale 2, on the far edge", 2, 2, 8, false, 1.0, 1.0, 1, 1},
        {"a place before the pixel", 2, 2, 8, false, -0.5, -0.1, 0, 0},
        {"a place of no number", 2, 2, 8, false, std::nan(""), 0.75, 0, 1},
        {"scale 1.5, two by one", 2, 1, 8, false, 0.6, 0.9, 1, 0},
    };
    for (const Row &row : rows) {
        const auto bytes = region(row.width, row.height, row.stride);
        const CopiedRegion described{xrgb8888, row.width, row.height, row.stride, row.yInverted};
        EXPECT_EQ(copiedPixel(described, bytes.data(), bytes.size(), row.withinX, row.withinY),
                  colour::compose(0x40, row.row, row.column))
            << row.what;
    }
}

TEST(ScreencopyPixel, ReadsEachFormatOfEightBitChannels)
{
    const std::vector<std::uint8_t> pixel = {0x11, 0x22, 0x33, 0x44};
    struct Row
    {
        std::uint32_t format;
        colour::ColourValue expected;
    };
    const Row rows[] = {
        {argb8888, colour::compose(0x33, 0x22, 0x11)},
        {xrgb8888, colour::compose(0x33, 0x22, 0x11)},
        {fourCc("AB24"), colour::compose(0x11, 0x22, 0x33)},
        {fourCc("XB24"), colour::compose(0x11, 0x22, 0x33)},
        {fourCc("RA24"), colour::compose(0x44, 0x33, 0x22)},
        {fourCc("RX24"), colour::compose(0x44, 0x33, 0x22)},
        {fourCc("BA24"), colour::compose(0x22, 0x33, 0x44)},
        {fourCc("BX24"), colour::compose(0x22, 0x33, 0x44)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(copiedPixel({row.format, 1, 1, 4, false}, pixel.data(), 4, 0, 0), row.expected)
            << std::hex << row.format;
}

TEST(ScreencopyPixel, RefusesWhatCannotBeRead)
{
    const auto bytes = region(2, 2, 8);
    struct Row
    {
        const char *what;
        CopiedRegion described;
        std::size_t size;
    };
    const Row rows[] = {
        {"ten-bit channels", {fourCc("XR30"), 2, 2, 8, false}, bytes.size()},
        {"sixteen-bit pixels", {fourCc("RG16"), 2, 2, 8, false}, bytes.size()},
        {"no width", {xrgb8888, 0, 2, 8, false}, bytes.size()},
        {"no height", {xrgb8888, 2, 0, 8, false}, bytes.size()},
        {"a stride shorter than a row", {xrgb8888, 2, 2, 4, false}, bytes.size()},
        {"more rows than bytes", {xrgb8888, 2, 3, 8, false}, bytes.size()},
        {"a last row cut short", {xrgb8888, 2, 2, 8, false}, bytes.size() - 1},
        {"a region far larger than one logical pixel", {xrgb8888, 4096, 2, 16384, false}, 32768},
        {"a stride that overflows", {xrgb8888, 2, 2, 0xFFFFFFFF, false}, bytes.size()},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(copiedPixel(row.described, bytes.data(), row.size, 0.9, 0.9), std::nullopt)
            << row.what;
    }
    EXPECT_EQ(copiedPixel({xrgb8888, 2, 2, 8, false}, nullptr, 16, 0, 0), std::nullopt);
}

} // namespace
