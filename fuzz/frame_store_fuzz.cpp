// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The screen cast's frame store on any frame a compositor could send: a format of any sides up to
// past the largest, a chunk that may lie about its offset, stride (to 2^31) and size, a buffer
// declared at any size, in memory or in a file. It never reads outside the buffer (AddressSanitizer
// watches) or past the file's end, takes a frame only where it fits, keeps the earlier frame when
// it drops one, and reads the pixels of a taken frame (its corners and a few more) from where the
// chunk put them.
#include "fuzz_support.h"
#include "platform/desktop/decoders/frame_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

// The file a frame may come in, made once and refilled for each input.
int memoryFile()
{
    static const int fd = memfd_create("fuzz-frame", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t flags = take<std::uint8_t>(data, size);
    const auto order = PixelOrder(flags % 4);
    const bool inFile = flags & 4;
    // Sides past the largest now and then; small ones most of the time, where every pixel can be
    // walked.
    const auto sideOf = [&](std::uint16_t raw) {
        return flags & 8 ? int(raw % (FrameStore::largestSide + 3)) - 1 : int(raw % 40) - 2;
    };
    const int width = sideOf(take<std::uint16_t>(data, size));
    const int height = sideOf(take<std::uint16_t>(data, size));
    FrameChunk chunk;
    chunk.offset = take<std::uint32_t>(data, size);
    chunk.stride = take<std::int32_t>(data, size);
    chunk.size = take<std::uint32_t>(data, size);
    // A file's declared size: its real size, or a lie beyond it (memory of the program's own is
    // as large as PipeWire says).
    const std::uint32_t declaredExtra =
        inFile && (flags & 16) ? take<std::uint32_t>(data, size) : 0;
    // The rest is the buffer, in memory of exactly its size (or a file of exactly its size).
    const std::vector<std::uint8_t> buffer(data, data + size);
    FrameMemory memory{buffer.data(), -1, 0, buffer.size()};
    if (inFile) {
        const int fd = memoryFile();
        FUZZ_CHECK(fd >= 0 && ftruncate(fd, off_t(buffer.size())) == 0);
        FUZZ_CHECK(pwrite(fd, buffer.data(), buffer.size(), 0) == ssize_t(buffer.size()));
        memory = {nullptr, fd, 0, buffer.size() + declaredExtra};
    }

    FrameStore store;
    const std::uint8_t earlier[4] = {1, 2, 3, 4};
    FUZZ_CHECK(store.take({PixelOrder::RGBx, 1, 1}, {earlier, -1, 0, 4}, {0, 0, 4}));
    const bool taken = store.take({order, width, height}, memory, chunk);
    if (!taken) {
        FUZZ_CHECK(store.format().width == 1 && store.format().height == 1);
        FUZZ_CHECK(store.pixel(0, 0) == colour::compose(1, 2, 3));
        return 0;
    }
    FUZZ_CHECK(width > 0 && height > 0 && width <= FrameStore::largestSide &&
               height <= FrameStore::largestSide && chunk.stride >= 0);
    const std::size_t stride = chunk.stride ? std::size_t(chunk.stride) : std::size_t(width) * 4;
    FUZZ_CHECK(stride >= std::size_t(width) * 4);
    FUZZ_CHECK(std::uint64_t(chunk.offset) + chunk.size <= memory.size);
    const auto check = [&](int x, int y) {
        const std::size_t at = chunk.offset + std::size_t(y) * stride + std::size_t(x) * 4;
        FUZZ_CHECK(at + 4 <= std::size_t(chunk.offset) + chunk.size);
        // Inside what the buffer really holds: a declared size beyond it is refused.
        FUZZ_CHECK(at + 4 <= buffer.size());
        FUZZ_CHECK(store.pixel(x, y) == decodePixel(order, &buffer[at]));
    };
    if (std::int64_t(width) * height <= 40 * 40) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                check(x, y);
    } else {
        for (const auto &[x, y] :
             {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
              std::pair{width - 1, height - 1}, std::pair{width / 2, height / 3}})
            check(x, y);
    }
    FUZZ_CHECK(!store.pixel(width, 0) && !store.pixel(0, height) && !store.pixel(-1, 0));
    return 0;
}
