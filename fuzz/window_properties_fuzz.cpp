// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A window property as any server or window manager could send it, read as 32-bit values: never
// beyond its length, empty unless it is of 32-bit values, and each value where the bytes are.
#include "fuzz_support.h"
#include "platform/desktop/decoders/window_properties.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int format = data[0] % 3 == 0 ? 8 : data[0] % 3 == 1 ? 16 : 32;
    // The value in memory of exactly its length, so that a read beyond it shows.
    const std::vector<std::uint8_t> value(data + 1, data + size);
    const auto values =
        desktop::cardinalsOf(format, value.empty() ? nullptr : value.data(), int(value.size()));
    if (format != 32) {
        FUZZ_CHECK(values.empty());
        return 0;
    }
    FUZZ_CHECK(values.size() == value.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t expected;
        std::memcpy(&expected, &value[i * 4], 4);
        FUZZ_CHECK(values[i] == expected);
    }
    return 0;
}
