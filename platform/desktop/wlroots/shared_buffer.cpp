// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/wlroots/shared_buffer.h"

#include "platform/failure/failure.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace desktop {

// Puts a memory file behind one wl_shm buffer: the file is mapped here for reading and writing,
// and the compositor gets the same pages through a pool the buffer fills from offset 0.
// Construction ends with both the mapping and the buffer in place or fails, and the destructor
// gives back those two.
SharedBuffer::SharedBuffer(wl_shm *shm, uint32_t format, uint32_t width, uint32_t height,
                           uint32_t stride)
    : m_format(format), m_width(width), m_height(height), m_stride(stride),
      m_size(std::size_t(stride) * height)
{
    // wl_shm takes sizes, sides and strides as 32-bit signed numbers: nothing beyond them is
    // made, rather than a pool cut short by the conversion.
    constexpr std::uint64_t largest = std::numeric_limits<std::int32_t>::max();
    // A row needs four bytes a pixel, so 1920 by 1080 takes a stride of at least 7680 and 8294400
    // bytes in all. The products are made in 64 bits, as 32 could wrap and pass.
    if (width == 0 || height == 0 || stride < std::uint64_t(width) * 4 || width > largest ||
        height > largest || stride > largest || std::uint64_t(stride) * height > largest)
        failure::fail("a shared buffer of no size wl_shm takes");
    const int fd = memfd_create("mirval-shared", MFD_CLOEXEC);
    if (fd < 0)
        failure::fail("no shared memory for the compositor");
    if (ftruncate(fd, off_t(m_size)) != 0) {
        close(fd);
        failure::fail("no shared memory for the compositor");
    }
    void *data = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        failure::fail("the shared memory could not be mapped");
    }
    m_data = static_cast<uint8_t *>(data);
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(m_size));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, int32_t(width), int32_t(height), int32_t(stride),
                                         format);
    wl_shm_pool_destroy(pool);
    // The mapping and the compositor's own copy of the descriptor keep the memory alive.
    close(fd);
}

SharedBuffer::~SharedBuffer()
{
    wl_buffer_destroy(m_buffer);
    munmap(m_data, m_size);
}

} // namespace desktop
