// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// An output of any sizes, a pointer anywhere and a copied region of any description and bytes:
// the scale is a positive number, the region asked for lies inside the output and holds the
// pointer's logical pixel, and a pixel is read only from a region that is readable for the
// request and fits its bytes, and then it is the one a direct reading of the wanted device pixel
// gives.
#include "fuzz_support.h"
#include "platform/desktop/decoders/frame_store.h"
#include "platform/desktop/decoders/screencopy_pixel.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace desktop;

namespace {

template<typename T> T take(const std::uint8_t *&data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t head = 5 * 2 + 2 * 8 + 4 * 4 + 1;
    if (size < head)
        return 0;
    const std::uint8_t *at = data;
    // Sides up to 65535, so that sizes past what an output can have are tried too.
    const int deviceWidth = take<std::uint16_t>(at), deviceHeight = take<std::uint16_t>(at);
    const int logicalWidth = take<std::uint16_t>(at), logicalHeight = take<std::uint16_t>(at);
    const int wholeScale = take<std::int16_t>(at);
    const double x = take<double>(at), y = take<double>(at);
    CopiedRegion region;
    region.format = take<std::uint32_t>(at);
    region.width = take<std::uint32_t>(at);
    region.height = take<std::uint32_t>(at);
    region.stride = take<std::uint32_t>(at);
    region.yInverted = *at & 1;
    // The pixels in a buffer of their own, so that a read past its end is caught.
    const std::vector<std::uint8_t> bytes(data + head, data + size);

    const OutputScale scale =
        outputScale(deviceWidth, deviceHeight, logicalWidth, logicalHeight, wholeScale);
    FUZZ_CHECK(std::isfinite(scale.value) && scale.value > 0 && scale.value <= 16);
    if (scale.step > 0)
        FUZZ_CHECK(std::fabs(scale.value * scale.step - std::round(scale.value * scale.step)) <
                   1e-9);
    if (logicalWidth < 1 || logicalHeight < 1)
        return 0;
    const CopyRequest request = copyRequest(x, y, logicalWidth, logicalHeight, scale);
    FUZZ_CHECK(request.left >= 0 && request.width >= 1 &&
               request.left + request.width <= logicalWidth);
    FUZZ_CHECK(request.top >= 0 && request.height >= 1 &&
               request.top + request.height <= logicalHeight);
    // The pointer's logical pixel, or the nearest one for a place outside, is in the region.
    const auto clampedUnder = [](double place, int side) {
        if (!(place >= 0))
            return 0;
        return place >= side ? side - 1 : int(std::floor(place));
    };
    const int underX = clampedUnder(x, logicalWidth), underY = clampedUnder(y, logicalHeight);
    FUZZ_CHECK(underX >= request.left && underX < request.left + request.width);
    FUZZ_CHECK(underY >= request.top && underY < request.top + request.height);
    // What the compositor may be asked to allocate is bounded by the region.
    FUZZ_CHECK(request.largestWidth <= std::uint32_t(std::ceil(request.width * scale.value)) + 2);

    const auto pixel = copiedPixel(region, request, bytes.data(), bytes.size());
    if (!pixel)
        return 0;
    FUZZ_CHECK(isReadable(region, request));
    FUZZ_CHECK(region.stride <= region.width * 4ull + 4096);
    FUZZ_CHECK(std::uint64_t(region.stride) * (region.height - 1) + region.width * 4ull <=
               bytes.size());
    FUZZ_CHECK(*pixel >= 0 && *pixel <= 0xFFFFFF);
    std::uint32_t column = request.column, row = request.row;
    if (column >= region.width)
        column = region.width - 1; // only where the region reaches the far edge
    if (row >= region.height)
        row = region.height - 1;
    if (region.yInverted)
        row = region.height - 1 - row;
    const std::uint8_t *read = bytes.data() + std::size_t(region.stride) * row + column * 4ull;
    // Whatever the format, the colour's three channels are three of the pixel's four bytes.
    const int channels[] = {*pixel & 0xFF, (*pixel >> 8) & 0xFF, (*pixel >> 16) & 0xFF};
    for (const int channel : channels)
        FUZZ_CHECK(channel == read[0] || channel == read[1] || channel == read[2] ||
                   channel == read[3]);
    return 0;
}
