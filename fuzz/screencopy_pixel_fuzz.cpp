// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A copied region of any description, bytes and pointer place: a pixel is read only from a
// region that is readable and fits its bytes, and then it is the one a direct reading of the
// device pixel under the place gives.
#include "fuzz_support.h"
#include "platform/desktop/decoders/frame_store.h"
#include "platform/desktop/decoders/screencopy_pixel.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 33)
        return 0;
    CopiedRegion region;
    std::memcpy(&region.format, data, 4);
    std::memcpy(&region.width, data + 4, 4);
    std::memcpy(&region.height, data + 8, 4);
    std::memcpy(&region.stride, data + 12, 4);
    region.yInverted = data[16] & 1;
    double withinX = 0, withinY = 0;
    std::memcpy(&withinX, data + 17, 8);
    std::memcpy(&withinY, data + 25, 8);
    // The pixels in a buffer of their own, so that a read past its end is caught.
    const std::vector<std::uint8_t> bytes(data + 33, data + size);

    const auto pixel = copiedPixel(region, bytes.data(), bytes.size(), withinX, withinY);
    if (!pixel)
        return 0;
    FUZZ_CHECK(isReadable(region));
    FUZZ_CHECK(std::uint64_t(region.stride) * (region.height - 1) + region.width * 4ull <=
               bytes.size());
    FUZZ_CHECK(*pixel >= 0 && *pixel <= 0xFFFFFF);
    const auto index = [](double within, std::uint32_t count) -> std::uint32_t {
        if (!(within > 0))
            return 0;
        return within >= 1 ? count - 1 : std::uint32_t(std::floor(within * count));
    };
    std::uint32_t row = index(withinY, region.height);
    if (region.yInverted)
        row = region.height - 1 - row;
    const std::uint8_t *at = bytes.data() + std::size_t(region.stride) * row +
                             std::size_t(index(withinX, region.width)) * 4;
    // Whatever the format, the colour's three channels are three of the pixel's four bytes.
    const int channels[] = {*pixel & 0xFF, (*pixel >> 8) & 0xFF, (*pixel >> 16) & 0xFF};
    for (const int channel : channels)
        FUZZ_CHECK(channel == at[0] || channel == at[1] || channel == at[2] || channel == at[3]);
    return 0;
}
