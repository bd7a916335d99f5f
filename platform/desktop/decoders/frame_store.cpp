// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/frame_store.h"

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

bool FrameStore::take(const FrameFormat &format, const std::uint8_t *buffer, std::size_t bufferSize,
                      const FrameChunk &chunk)
{
    if (!buffer || format.width <= 0 || format.height <= 0 || format.width > largestSide ||
        format.height > largestSide || chunk.stride < 0)
        return false;
    const std::size_t row = std::size_t(format.width) * 4;
    const std::size_t stride = chunk.stride == 0 ? row : std::size_t(chunk.stride);
    if (stride < row)
        return false;
    // What the rows span: every row but the last with its padding, and the last one's pixels.
    // With both sides at most 16384 and a stride below 2^31, this cannot overflow.
    const std::size_t spanned = stride * std::size_t(format.height - 1) + row;
    if (chunk.offset > bufferSize || chunk.size > bufferSize - chunk.offset || spanned > chunk.size)
        return false;
    std::vector<std::uint8_t> copy(spanned);
    std::memcpy(copy.data(), buffer + chunk.offset, spanned);
    m_pixels.swap(copy);
    m_format = format;
    m_stride = stride;
    return true;
}

std::optional<colour::ColourValue> FrameStore::pixel(int x, int y) const
{
    if (m_pixels.empty() || x < 0 || y < 0 || x >= m_format.width || y >= m_format.height)
        return std::nullopt;
    return decodePixel(m_format.order,
                       m_pixels.data() + std::size_t(y) * m_stride + std::size_t(x) * 4);
}

} // namespace desktop
