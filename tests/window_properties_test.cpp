// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A window property's 32-bit values as the server sends them, trusted for nothing, as a table.
#include "platform/desktop/decoders/window_properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(WindowProperties, ThirtyTwoBitValuesAreReadWithinTheirLength)
{
    const std::uint32_t values[] = {0x11223344, 0xAABBCCDD};
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(values);
    struct Row
    {
        const char *what;
        int format;
        const void *value;
        int length;
        std::vector<std::uint32_t> read;
    };
    const Row rows[] = {
        {"two values", 32, bytes, 8, {0x11223344, 0xAABBCCDD}},
        {"one value", 32, bytes, 4, {0x11223344}},
        {"a trailing part of a value counts for nothing", 32, bytes, 5, {0x11223344}},
        {"three bytes are no value", 32, bytes, 3, {}},
        {"no bytes", 32, bytes, 0, {}},
        {"no value at all", 32, nullptr, 8, {}},
        {"8-bit values", 8, bytes, 8, {}},
        {"16-bit values", 16, bytes, 8, {}},
        {"a length of no property", 32, bytes, -4, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(desktop::cardinalsOf(row.format, row.value, row.length), row.read) << row.what;
}

} // namespace
