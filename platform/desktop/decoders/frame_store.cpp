// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/frame_store.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>

namespace desktop {

colour::ColourValue decodePixel(PixelOrder order, const std::uint8_t *pixel)
{
    switch (order) {
    case PixelOrder::BGRx:
        return colour::compose(pixel[2], pixel[1], pixel[0]);
    case PixelOrder::RGBx:
        return colour::compose(pixel[0], pixel[1], pixel[2]);
    case PixelOrder::xRGB:
        return colour::compose(pixel[1], pixel[2], pixel[3]);
    case PixelOrder::xBGR:
        return colour::compose(pixel[3], pixel[2], pixel[1]);
    }
    return 0;
}

bool FrameStore::take(const FrameFormat &format, const FrameMemory &memory, const FrameChunk &chunk)
{
    if ((!memory.data && memory.fd < 0) || format.width <= 0 || format.height <= 0 ||
        format.width > largestSide || format.height > largestSide || chunk.stride < 0)
        return false;
    const std::size_t row = std::size_t(format.width) * 4;
    const std::size_t stride = chunk.stride == 0 ? row : std::size_t(chunk.stride);
    if (stride < row)
        return false;
    // What the rows span: every row but the last with its padding, and the last one's pixels.
    // With both sides at most 16384 and a stride below 2^31, this cannot overflow.
    const std::size_t spanned = stride * std::size_t(format.height - 1) + row;
    if (chunk.offset > memory.size || chunk.size > memory.size - chunk.offset ||
        spanned > chunk.size)
        return false;
    if (!memory.data) {
#if defined(_WIN32)
        return false; // frames come in files on Linux only
#else
        // The file as it is now must hold the frame; pread keeps a file cut later harmless.
        struct stat file = {};
        if (::fstat(memory.fd, &file) != 0 || file.st_size < 0 ||
            memory.fileOffset > std::uint64_t(file.st_size) ||
            chunk.offset + std::uint64_t(spanned) > std::uint64_t(file.st_size) - memory.fileOffset)
            return false;
#endif
    }
    m_format = format;
    m_memory = memory;
    m_start = chunk.offset;
    m_stride = stride;
    m_taken = true;
    return true;
}

std::optional<colour::ColourValue> FrameStore::pixel(int x, int y) const
{
    if (!m_taken || x < 0 || y < 0 || x >= m_format.width || y >= m_format.height)
        return std::nullopt;
    const std::size_t at = m_start + std::size_t(y) * m_stride + std::size_t(x) * 4;
    std::uint8_t bytes[4];
    if (m_memory.data) {
        std::memcpy(bytes, m_memory.data + at, sizeof bytes);
    } else {
#if defined(_WIN32)
        return std::nullopt;
#else
        const auto offset = off_t(m_memory.fileOffset + at);
        if (::pread(m_memory.fd, bytes, sizeof bytes, offset) != ssize_t(sizeof bytes))
            return std::nullopt; // cut short since
#endif
    }
    return decodePixel(m_format.order, bytes);
}

} // namespace desktop
