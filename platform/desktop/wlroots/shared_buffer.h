// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A buffer in memory shared with a Wayland compositor (wl_shm), mapped for reading and writing
// here: what the compositor copies the screen into, and what a surface shows.
#pragma once

#include <QtGlobal>

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace desktop {

class SharedBuffer
{
public:
    // Fails when the memory cannot be had or mapped.
    SharedBuffer(wl_shm *shm, uint32_t format, uint32_t width, uint32_t height, uint32_t stride);
    ~SharedBuffer();
    Q_DISABLE_COPY_MOVE(SharedBuffer)

    bool fits(uint32_t format, uint32_t width, uint32_t height, uint32_t stride) const
    {
        return format == m_format && width == m_width && height == m_height && stride == m_stride;
    }
    wl_buffer *buffer() const { return m_buffer; }
    uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    uint32_t m_format, m_width, m_height, m_stride;
    std::size_t m_size;
    uint8_t *m_data = nullptr;
    wl_buffer *m_buffer = nullptr;
};

} // namespace desktop
