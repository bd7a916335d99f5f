// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The colour of the device pixel under the pointer in a region that the compositor copied into a
// shared-memory buffer for us: the region of one logical pixel comes back as many device pixels
// as the output's scale holds (2 × 2 at scale 2). Pure: no Wayland in here, so that every buffer
// a compositor could describe is tried in the tests and the fuzzer.
#pragma once

#include "colour/colour.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace desktop {

// A copied region as the compositor described its buffer: a wl_shm format code, the size in
// device pixels, the bytes from row to row, and whether the rows come bottom first.
struct CopiedRegion
{
    std::uint32_t format = 0;
    std::uint32_t width = 0, height = 0, stride = 0;
    bool yInverted = false;
};

// Whether a buffer so described can be read: a 32-bit format of 8-bit channels, a size within
// `limit` pixels a side, and a stride that holds a row.
bool isReadable(const CopiedRegion &region, std::uint32_t limit = 64);

// The colour of the device pixel at `within` (the pointer's place inside the logical pixel,
// each coordinate from 0 up to 1) of the region in `bytes` (`size` bytes long); nothing for a
// region that cannot be read or does not fit in the bytes.
std::optional<colour::ColourValue> copiedPixel(const CopiedRegion &region,
                                               const std::uint8_t *bytes, std::size_t size,
                                               double withinX, double withinY);

} // namespace desktop
