// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/screencopy_pixel.h"

#include "platform/desktop/decoders/frame_store.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

constexpr std::uint32_t fourCc(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// wl_shm's formats are named from the most significant bit of a little-endian 32-bit word: the
// bytes in memory come in the reverse order. The first two have codes of their own.
std::optional<PixelOrder> orderOf(std::uint32_t format)
{
    switch (format) {
    case 0: // ARGB8888
    case 1: // XRGB8888
        return PixelOrder::BGRx;
    case fourCc('A', 'B', '2', '4'):
    case fourCc('X', 'B', '2', '4'):
        return PixelOrder::RGBx;
    case fourCc('R', 'A', '2', '4'):
    case fourCc('R', 'X', '2', '4'):
        return PixelOrder::xBGR;
    case fourCc('B', 'A', '2', '4'):
    case fourCc('B', 'X', '2', '4'):
        return PixelOrder::xRGB;
    default:
        return std::nullopt;
    }
}

// The device pixel of `count` at a place from 0 up to 1, kept inside for a place on the edge.
std::uint32_t indexAt(double within, std::uint32_t count)
{
    if (!(within > 0)) // also NaN
        return 0;
    const double index = std::floor(within * count);
    return index >= count ? count - 1 : std::uint32_t(index);
}

} // namespace

bool isReadable(const CopiedRegion &region, std::uint32_t limit)
{
    return orderOf(region.format) && region.width > 0 && region.height > 0 &&
           region.width <= limit && region.height <= limit &&
           std::uint64_t(region.stride) >= std::uint64_t(region.width) * 4;
}

std::optional<colour::ColourValue> copiedPixel(const CopiedRegion &region,
                                               const std::uint8_t *bytes, std::size_t size,
                                               double withinX, double withinY)
{
    if (!isReadable(region) || !bytes)
        return std::nullopt;
    if (std::uint64_t(region.stride) * (region.height - 1) + std::uint64_t(region.width) * 4 > size)
        return std::nullopt;
    const std::uint32_t column = indexAt(withinX, region.width);
    std::uint32_t row = indexAt(withinY, region.height);
    if (region.yInverted)
        row = region.height - 1 - row;
    return decodePixel(*orderOf(region.format),
                       bytes + std::size_t(region.stride) * row + std::size_t(column) * 4);
}

} // namespace desktop
