// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The compositor's copy of the screen under the pointer: the output's scale from its sizes, the
// region asked for and the device pixel picked from its copy at whole and fractional scales
// (against a compositor that scales regions as wlroots does), each buffer format, and the buffers
// that cannot be read, as tables.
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

TEST(ScreencopyPixel, TheScaleIsTheOneThatGivesTheLogicalSize)
{
    struct Row
    {
        const char *what;
        int deviceWidth, deviceHeight, logicalWidth, logicalHeight, wholeScale;
        double scale;
        std::uint32_t step;
    };
    const Row rows[] = {
        {"scale 1", 1280, 720, 1280, 720, 1, 1, 1},
        {"scale 2", 1600, 1200, 800, 600, 2, 2, 1},
        {"1.25", 1280, 720, 1024, 576, 2, 1.25, 4},
        {"1.5", 1920, 1080, 1280, 720, 2, 1.5, 2},
        {"1.75 of a mode it divides", 1680, 1050, 960, 600, 2, 1.75, 4},
        {"1.75 of a mode it does not divide", 1280, 720, 731, 411, 2, 1.75, 4},
        {"1.2, whose single-precision quotient falls below a whole number", 1920, 1200, 1599, 999,
         2, 1.2, 5},
        {"0.5", 640, 360, 1280, 720, 1, 0.5, 2},
        {"a mode not known yet", 0, 0, 640, 360, 2, 2, 1},
        {"a logical size of another mode", 800, 600, 1280, 720, 1, 1, 1},
    };
    for (const Row &row : rows) {
        const OutputScale scale = outputScale(row.deviceWidth, row.deviceHeight, row.logicalWidth,
                                              row.logicalHeight, row.wholeScale);
        EXPECT_DOUBLE_EQ(scale.value, row.scale) << row.what;
        EXPECT_EQ(scale.step, row.step) << row.what;
    }
    // 1.33 is no multiple of 1/120: a scale between those that give the logical size.
    const OutputScale odd = outputScale(1920, 1080, 1443, 812, 2);
    EXPECT_EQ(odd.step, 0u);
    EXPECT_EQ(int(1920 / odd.value), 1443);
    EXPECT_EQ(int(1080 / odd.value), 812);
}

// A compositor's copy of a region, as wlroots makes it: the region's edges times the scale (in
// single precision), rounded, clipped to the output's device pixels; every device pixel (x, y)
// of the output shows red x & 255, green y & 255, blue x >> 8 | (y >> 8) << 4.
struct Compositor
{
    int deviceWidth, deviceHeight;
    float scale;

    static colour::ColourValue shown(int x, int y)
    {
        return colour::compose(x & 255, y & 255, (x >> 8) | (y >> 8) << 4);
    }

    std::optional<colour::ColourValue> read(const CopyRequest &request, bool yInverted) const
    {
        const auto scaled = [&](int logical) { return int(std::round(float(logical) * scale)); };
        const int left = scaled(request.left), top = scaled(request.top);
        const int right = std::min(deviceWidth, scaled(request.left + request.width));
        const int bottom = std::min(deviceHeight, scaled(request.top + request.height));
        const CopiedRegion region{xrgb8888, std::uint32_t(right - left),
                                  std::uint32_t(bottom - top), std::uint32_t(right - left) * 4 + 8,
                                  yInverted};
        std::vector<std::uint8_t> bytes(std::size_t(region.stride) * region.height, 0xAB);
        for (int y = top; y < bottom; ++y) {
            const int stored = yInverted ? bottom - 1 - y : y - top;
            for (int x = left; x < right; ++x) {
                const colour::ColourValue c = shown(x, y);
                std::uint8_t *pixel = bytes.data() + stored * region.stride + (x - left) * 4;
                pixel[0] = std::uint8_t(c >> 16); // XRGB8888: blue, green, red, unused
                pixel[1] = std::uint8_t(c >> 8);
                pixel[2] = std::uint8_t(c);
                pixel[3] = 0xFF;
            }
        }
        return copiedPixel(region, request, bytes.data(), bytes.size());
    }
};

// Every device pixel of a row and of a column across the output, corners and edges among them,
// read with the pointer in its middle, as a pointer placed at its middle is: at every scale the
// copy holds the device pixel under the pointer.
TEST(ScreencopyPixel, EveryDevicePixelIsInItsCopyAtEveryScale)
{
    struct Row
    {
        const char *what;
        int deviceWidth, deviceHeight, logicalWidth, logicalHeight, wholeScale;
        float scale;
        // A scale that no multiple of 1/120 is can only be told from the sizes within a few
        // thousandths: the pixel read may be a neighbour of the one under the pointer.
        int within = 0;
    };
    const Row rows[] = {
        {"scale 1", 320, 200, 320, 200, 1, 1},
        {"scale 2", 640, 400, 320, 200, 2, 2},
        {"scale 3", 960, 600, 320, 200, 3, 3},
        {"1.25", 1280, 720, 1024, 576, 2, 1.25f},
        {"1.5", 1920, 1080, 1280, 720, 2, 1.5f},
        {"1.75", 1680, 1050, 960, 600, 2, 1.75f},
        {"1.75 of a mode it does not divide", 1280, 720, 731, 411, 2, 1.75f},
        {"1.2", 1920, 1200, 1599, 999, 2, 1.2f},
        {"1.33, no multiple of 1/120", 1920, 1080, 1443, 812, 2, 1.33f, 1},
    };
    for (const Row &row : rows) {
        const Compositor compositor{row.deviceWidth, row.deviceHeight, row.scale};
        const OutputScale scale = outputScale(row.deviceWidth, row.deviceHeight, row.logicalWidth,
                                              row.logicalHeight, row.wholeScale);
        // The device pixels the output's logical area covers, as the compositor draws it.
        const int coveredWidth =
            std::min(row.deviceWidth, int(std::round(float(row.logicalWidth) * row.scale)));
        const int coveredHeight =
            std::min(row.deviceHeight, int(std::round(float(row.logicalHeight) * row.scale)));
        int wrong = 0;
        const auto checkAt = [&](int x, int y, double within, bool yInverted) {
            const double placeX = (x + within) / row.scale, placeY = (y + within) / row.scale;
            if (placeX >= row.logicalWidth || placeY >= row.logicalHeight)
                return; // beyond the logical area
            const CopyRequest request =
                copyRequest(placeX, placeY, row.logicalWidth, row.logicalHeight, scale);
            // Beyond what the logical area covers the copy's last pixel stands for it.
            const int wantedX = std::min(x, coveredWidth - 1);
            const int wantedY = std::min(y, coveredHeight - 1);
            const auto expected = Compositor::shown(wantedX, wantedY);
            const auto read = compositor.read(request, yInverted);
            bool near = false;
            for (int dy = -row.within; dy <= row.within; ++dy) {
                for (int dx = -row.within; dx <= row.within; ++dx)
                    near = near || read == Compositor::shown(wantedX + dx, wantedY + dy);
            }
            if (!near && ++wrong <= 3)
                ADD_FAILURE() << row.what << ": device pixel (" << x << ", " << y << ") read as "
                              << (read ? std::to_string(*read) : "nothing") << ", wanted "
                              << expected;
        };
        // The pointer near the pixel's left and top edges, in its middle, and near its right and
        // bottom edges: places that fall at different points of the logical pixels.
        const auto check = [&](int x, int y, bool yInverted) {
            for (const double within : {0.02, 0.5, 0.98})
                checkAt(x, y, within, yInverted);
        };
        for (int x = 0; x < row.deviceWidth; ++x) {
            check(x, 0, false);
            check(x, row.deviceHeight - 1, true);
        }
        for (int y = 0; y < row.deviceHeight; ++y) {
            check(0, y, true);
            check(row.deviceWidth - 1, y, false);
            check(row.deviceWidth / 2 + 1, y, false);
        }
        EXPECT_EQ(wrong, 0) << row.what;
    }
}

TEST(ScreencopyPixel, AWholeScaleAsksForTheLogicalPixelUnderThePointer)
{
    const CopyRequest one = copyRequest(10.7, 20.2, 100, 100, {1, 1});
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.top, 20);
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.height, 1);
    const CopyRequest two = copyRequest(10.7, 20.2, 100, 100, {2, 1});
    EXPECT_EQ(two.width, 1);
    EXPECT_EQ(two.column, 1u);
    EXPECT_EQ(two.row, 0u);
    // A place outside the output is read at its nearest edge.
    const CopyRequest outside = copyRequest(-3, 250, 100, 100, {1, 1});
    EXPECT_EQ(outside.left, 0);
    EXPECT_EQ(outside.top, 99);
    EXPECT_EQ(copyRequest(std::nan(""), 0, 100, 100, {1, 1}).left, 0);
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
    const CopyRequest request = copyRequest(0.5, 0.5, 10, 10, {1, 1});
    for (const Row &row : rows)
        EXPECT_EQ(copiedPixel({row.format, 1, 1, 4, false}, request, pixel.data(), 4), row.expected)
            << std::hex << row.format;
}

TEST(ScreencopyPixel, RefusesWhatCannotBeRead)
{
    const std::vector<std::uint8_t> bytes(64 * 1024, 0x7F);
    // Two by two device pixels asked for (one logical pixel at scale 2), the last one wanted.
    const CopyRequest request = copyRequest(5.9, 5.9, 10, 10, {2, 1});
    ASSERT_EQ(request.column, 1u);
    ASSERT_EQ(request.row, 1u);
    struct Row
    {
        const char *what;
        CopiedRegion described;
        std::size_t size;
    };
    const Row rows[] = {
        {"ten-bit channels", {fourCc("XR30"), 2, 2, 8, false}, 16},
        {"sixteen-bit pixels", {fourCc("RG16"), 2, 2, 8, false}, 16},
        {"no width", {xrgb8888, 0, 2, 8, false}, 16},
        {"no height", {xrgb8888, 2, 0, 8, false}, 16},
        {"a stride shorter than a row", {xrgb8888, 2, 2, 4, false}, 16},
        {"more rows than bytes", {xrgb8888, 2, 3, 8, false}, 16},
        {"a last row cut short", {xrgb8888, 2, 2, 8, false}, 15},
        {"far wider than the region", {xrgb8888, 4096, 2, 16384, false}, bytes.size()},
        {"far taller than the region", {xrgb8888, 2, 4096, 8, false}, bytes.size()},
        {"a stride of more than a page beyond a row",
         {xrgb8888, 2, 2, 8 + 4097, false},
         bytes.size()},
        {"a stride that overflows", {xrgb8888, 2, 2, 0xFFFFFFFF, false}, bytes.size()},
        {"too small to hold the pixel wanted", {xrgb8888, 1, 1, 4, false}, bytes.size()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(copiedPixel(row.described, request, bytes.data(), row.size), std::nullopt)
            << row.what;
    EXPECT_FALSE(isReadable({xrgb8888, 2, 0xFFFFFFFF, 8, false}, request));
    EXPECT_EQ(copiedPixel({xrgb8888, 2, 2, 8, false}, request, nullptr, 16), std::nullopt);
    EXPECT_TRUE(copiedPixel({xrgb8888, 2, 2, 8, false}, request, bytes.data(), 16));
}

} // namespace
