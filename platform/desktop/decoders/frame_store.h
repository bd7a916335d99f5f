// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The newest frame of a screen cast, copied out of the buffer it came in once it is known to fit
// that buffer and its format, and the colour of any of its pixels. Pure: no PipeWire in here, so
// that every frame a compositor could send is tried in the tests and the fuzzer.
#pragma once

#include "colour/colour.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace desktop {

// The byte order in memory of a frame's 32-bit pixels, by the names of the screen-cast formats
// (x an unused byte or alpha).
enum class PixelOrder
{
    BGRx,
    RGBx,
    xRGB,
    xBGR
};

// The colour value of one pixel of four bytes in `order`.
colour::ColourValue decodePixel(PixelOrder order, const std::uint8_t *pixel);

struct FrameFormat
{
    PixelOrder order = PixelOrder::BGRx;
    int width = 0, height = 0;
};

// Where a frame lies in its buffer, as the buffer's chunk says: `offset` bytes in, `stride`
// bytes from row to row (0: rows without padding), `size` bytes long.
struct FrameChunk
{
    std::uint32_t offset = 0;
    std::int32_t stride = 0;
    std::uint32_t size = 0;
};

class FrameStore
{
public:
    // The largest frame side taken, as large as the stream asks the compositor for.
    static constexpr int largestSide = 16384;

    // Copies the frame out of `buffer` (`bufferSize` bytes) where it fits: a positive size no
    // larger than asked for, a stride that holds a row, rows that lie inside the chunk and a
    // chunk that lies inside the buffer. Otherwise the frame is dropped and the earlier one kept;
    // returns whether it was taken. A copy that cannot be allocated throws, and also leaves the
    // earlier frame.
    bool take(const FrameFormat &format, const std::uint8_t *buffer, std::size_t bufferSize,
              const FrameChunk &chunk);

    bool isEmpty() const { return m_pixels.empty(); }
    const FrameFormat &format() const { return m_format; }

    // The colour at (x, y) of the newest frame taken, none outside it or before any frame.
    std::optional<colour::ColourValue> pixel(int x, int y) const;

private:
    FrameFormat m_format;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_pixels; // the frame's rows, m_stride bytes apart
};

} // namespace desktop
