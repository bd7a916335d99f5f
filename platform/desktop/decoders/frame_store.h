// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The newest frame of a screen cast, where it lies in the buffer it came in once it is known to
// fit that buffer, its file and its format, and the colour of any of its pixels, read from there.
// No PipeWire in here, so that every frame a compositor could send is tried in the tests and the
// fuzzer.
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

// Where a buffer's bytes are: memory of the program's own, or a file (a compositor's memfd) from
// `fileOffset` on, which is read with pread, so that a file cut short, then or later, gives
// nothing rather than ending the program. `size` is the buffer's size as declared.
struct FrameMemory
{
    const std::uint8_t *data = nullptr;
    int fd = -1;
    std::uint64_t fileOffset = 0;
    std::size_t size = 0;
};

class FrameStore
{
public:
    // The largest frame side taken, as large as the stream asks the compositor for.
    static constexpr int largestSide = 16384;

    // Takes the newest frame where it fits: a positive size no larger than asked for, a stride
    // that holds a row, rows that lie inside the chunk, a chunk that lies inside the buffer, and
    // for a file, a frame that lies inside the file as it is now. Nothing is copied: the frame is
    // read where it lies, so its buffer must stay with the reader until the next frame is taken
    // or the store is cleared. Otherwise the frame is dropped and the earlier one kept; returns
    // whether it was taken.
    bool take(const FrameFormat &format, const FrameMemory &memory, const FrameChunk &chunk);
    void clear() { m_taken = false; }

    bool isEmpty() const { return !m_taken; }
    const FrameFormat &format() const { return m_format; }

    // The colour at (x, y) of the newest frame taken; none outside it, before any frame, or
    // where its file no longer holds it.
    std::optional<colour::ColourValue> pixel(int x, int y) const;

private:
    FrameFormat m_format;
    FrameMemory m_memory;
    std::size_t m_start = 0;  // the first row's first byte in the buffer
    std::size_t m_stride = 0; // from row to row
    bool m_taken = false;
};

} // namespace desktop
