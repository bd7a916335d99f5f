// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/x11_pixel.h"

#include <algorithm>
#include <bit>

namespace desktop {

int maskedChannel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    // Only the run of bits from the lowest set one counts: a mask with gaps is no visual's.
    const int bits = std::min(std::countr_one(mask >> shift), 32 - shift);
    const std::uint32_t run = bits >= 32 ? ~0u : (1u << bits) - 1;
    const std::uint32_t value = (pixel >> shift) & run;
    if (bits >= 8)
        return int(value >> (bits - 8));
    return int((value * 255 + run / 2) / run);
}

colour::ColourValue decodeX11Pixel(const std::uint8_t *data, int bytes, bool lsbFirst,
                                   const VisualMasks &masks)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && i < 4; ++i)
        value |= std::uint32_t(data[lsbFirst ? i : bytes - 1 - i]) << (8 * i);
    return colour::compose(maskedChannel(value, masks.red), maskedChannel(value, masks.green),
                           maskedChannel(value, masks.blue));
}

} // namespace desktop
