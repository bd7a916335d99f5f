// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The device pixel under the pointer from a region of the screen that a wlroots compositor
// copies into a shared-memory buffer for us: which region to ask for so that it surely holds
// that pixel at any output scale, whole or fractional, where the pixel lies in the copy, and its
// colour. Pure: no Wayland in here, so that every output, pointer place and buffer a compositor
// could describe is tried in the tests and the fuzzer.
#pragma once

#include "colour/colour.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace desktop {

// How many device pixels an output has to a logical one. Where the scale is a multiple of 1/120
// (every scale wlroots gives a fractional-scale client is), `step` is the fewest logical pixels
// that span a whole number of device pixels (4 at 1.75: 4 logical are 7 device pixels), and a
// region that starts at a multiple of it starts at a device pixel known exactly; 0 otherwise.
struct OutputScale
{
    double value = 1;
    std::uint32_t step = 1;
};

// The scale of an output whose mode is `deviceWidth` x `deviceHeight` (turned as the output is)
// and whose logical size is `logicalWidth` x `logicalHeight`, as a wlroots compositor makes the
// one from the other: the device size divided by the scale, cut to a whole number. The scale is
// the multiple of 1/120 that gives both logical sides, the simplest where several do; where none
// does, the middle of the scales that give them; `wholeScale` (the output's own whole-number
// scale) where a size is unknown.
OutputScale outputScale(int deviceWidth, int deviceHeight, int logicalWidth, int logicalHeight,
                        int wholeScale);

// The region to ask for, in logical pixels of the output, and where the device pixel under the
// pointer lies in its copy, counted from the copy's first device pixel (which the compositor
// puts at the region's start times the scale, rounded).
struct CopyRequest
{
    int left = 0, top = 0, width = 1, height = 1;
    std::uint32_t column = 0, row = 0;
    // The most device pixels a side of the copy can have.
    std::uint32_t largestWidth = 1, largestHeight = 1;
    // The region ends at the output's far edge, where the compositor's rounding may leave the
    // last device pixel out of the copy: the copy's last one stands for it.
    bool toRightEdge = false, toBottomEdge = false;
};

// For the pointer at logical (x, y) of an output of `logicalWidth` x `logicalHeight` at `scale`:
// a region of a few logical pixels around it that holds the device pixel floor(place x scale),
// clipped to the output. A place outside the output is taken at its nearest edge.
CopyRequest copyRequest(double x, double y, int logicalWidth, int logicalHeight,
                        const OutputScale &scale);

// A copied region as the compositor described its buffer: a wl_shm format code, the size in
// device pixels, the bytes from row to row, and whether the rows come bottom first.
struct CopiedRegion
{
    std::uint32_t format = 0;
    std::uint32_t width = 0, height = 0, stride = 0;
    bool yInverted = false;
};

// Whether a buffer so described can be read for `request`: a 32-bit format of 8-bit channels, a
// size of at least one pixel and no more than the request needs, and a stride that holds a row
// with at most a page of padding. Nothing larger is allocated or mapped.
bool isReadable(const CopiedRegion &region, const CopyRequest &request);

// The colour of the device pixel of `request` in the region in `bytes` (`size` bytes long);
// nothing for a region that cannot be read, does not fit in the bytes or does not hold the
// pixel.
std::optional<colour::ColourValue> copiedPixel(const CopiedRegion &region,
                                               const CopyRequest &request,
                                               const std::uint8_t *bytes, std::size_t size);

} // namespace desktop
