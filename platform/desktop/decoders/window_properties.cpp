// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/window_properties.h"

#include <cstring>

namespace desktop {

// Copies the bytes with memcpy, so `value` needs no alignment; the division drops a partial value,
// so 10 bytes give 2 values.
std::vector<std::uint32_t> cardinalsOf(int format, const void *value, int length)
{
    if (format != 32 || !value || length < 4)
        return {};
    std::vector<std::uint32_t> values(std::size_t(length) / 4);
    std::memcpy(values.data(), value, values.size() * 4);
    return values;
}

} // namespace desktop
