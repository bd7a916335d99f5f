// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The colour of one pixel as an X server sends it in a Z-pixmap image: its bytes in the server's
// byte order, its channels where the visual's masks say. Pure, so that every visual a server
// could have is tried in the tests and the fuzzer.
#pragma once

#include "colour/colour.h"

#include <cstdint>

namespace desktop {

struct VisualMasks
{
    std::uint32_t red = 0, green = 0, blue = 0;
};

// One channel of a true-colour pixel, scaled to 0..255: a channel of fewer than 8 bits is
// expanded to the nearest value, one of more keeps its top 8 bits; no mask gives 0.
int maskedChannel(std::uint32_t pixel, std::uint32_t mask);

// The colour value of a pixel of `bytes` bytes (1 to 4) at `data`, least significant byte first
// or last.
colour::ColourValue decodeX11Pixel(const std::uint8_t *data, int bytes, bool lsbFirst,
                                   const VisualMasks &masks);

} // namespace desktop
