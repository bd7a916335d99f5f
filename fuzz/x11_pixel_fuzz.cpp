// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// An X server's pixel decoded by any masks, size and byte order: every channel in 0..255; a
// channel of 8 bits or more is the top 8 bits of its run; and the two byte orders give the same
// colour for the same value.
#include "fuzz_support.h"
#include "platform/desktop/decoders/x11_pixel.h"

#include <bit>
#include <cstring>

using namespace desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 17)
        return 0;
    VisualMasks masks;
    std::memcpy(&masks.red, data, 4);
    std::memcpy(&masks.green, data + 4, 4);
    std::memcpy(&masks.blue, data + 8, 4);
    const int bytes = data[12] % 4 + 1;
    const std::uint8_t *pixel = data + 13;

    const colour::ColourValue lsb = decodeX11Pixel(pixel, bytes, true, masks);
    FUZZ_CHECK(lsb >= 0 && lsb <= 0xFFFFFF);
    std::uint8_t reversed[4] = {};
    for (int i = 0; i < bytes; ++i)
        reversed[i] = pixel[bytes - 1 - i];
    FUZZ_CHECK(decodeX11Pixel(reversed, bytes, false, masks) == lsb);

    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(pixel[i]) << (8 * i);
    for (const std::uint32_t mask : {masks.red, masks.green, masks.blue}) {
        const int channel = maskedChannel(value, mask);
        FUZZ_CHECK(channel >= 0 && channel <= 255);
        if (mask == 0) {
            FUZZ_CHECK(channel == 0);
            continue;
        }
        const int shift = std::countr_zero(mask);
        const int run = std::countr_one(mask >> shift);
        if (run >= 8)
            FUZZ_CHECK(channel == int((std::uint64_t(value) >> (shift + run - 8)) & 0xFF));
        else if (((value >> shift) & ((1u << run) - 1)) == (1u << run) - 1)
            FUZZ_CHECK(channel == 255); // a full narrow channel is full
    }
    return 0;
}
