// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen cast's frame store on any frame a compositor could send: a format, a chunk that may
// lie about its offset, stride and size, and a buffer of any size. It never reads outside the
// buffer (AddressSanitizer watches), takes a frame only where it fits, keeps the earlier frame
// when it drops one, and reads each pixel of a taken frame from where the chunk put it.
#include "fuzz_support.h"
#include "platform/desktop/decoders/frame_store.h"

#include <cstring>
#include <vector>

using namespace desktop;

namespace {

template<typename T> T take(const std::uint8_t *&data, std::size_t &size)
{
    T value{};
    const std::size_t n = std::min(sizeof value, size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto order = PixelOrder(take<std::uint8_t>(data, size) % 4);
    // Sizes small enough to walk every pixel, and now and then beyond the largest.
    const int width = take<std::uint8_t>(data, size) % 40 - 2;
    const int height = take<std::uint8_t>(data, size) % 40 - 2;
    FrameChunk chunk;
    chunk.offset = take<std::uint16_t>(data, size);
    chunk.stride = take<std::int16_t>(data, size);
    chunk.size = take<std::uint32_t>(data, size);
    // The rest is the buffer, in memory of exactly its size.
    const std::vector<std::uint8_t> buffer(data, data + size);

    FrameStore store;
    const std::uint8_t earlier[4] = {1, 2, 3, 4};
    FUZZ_CHECK(store.take({PixelOrder::RGBx, 1, 1}, earlier, 4, {0, 0, 4}));
    const bool taken = store.take({order, width, height}, buffer.data(), buffer.size(), chunk);
    if (!taken) {
        FUZZ_CHECK(store.format().width == 1 && store.format().height == 1);
        FUZZ_CHECK(store.pixel(0, 0) == colour::compose(1, 2, 3));
        return 0;
    }
    FUZZ_CHECK(width > 0 && height > 0 && chunk.stride >= 0);
    const std::size_t stride = chunk.stride ? std::size_t(chunk.stride) : std::size_t(width) * 4;
    FUZZ_CHECK(stride >= std::size_t(width) * 4);
    FUZZ_CHECK(std::size_t(chunk.offset) + chunk.size <= buffer.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = chunk.offset + std::size_t(y) * stride + std::size_t(x) * 4;
            FUZZ_CHECK(at + 4 <= std::size_t(chunk.offset) + chunk.size);
            FUZZ_CHECK(store.pixel(x, y) == decodePixel(order, &buffer[at]));
        }
    }
    FUZZ_CHECK(!store.pixel(width, 0) && !store.pixel(0, height) && !store.pixel(-1, 0));
    return 0;
}
