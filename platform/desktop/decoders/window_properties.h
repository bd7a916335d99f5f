// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A window property's values as an X server sends them, decoded apart from the server. Pure,
// so that every value a server or window manager could set is tried in the tests and the fuzzer.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

// The 32-bit values of a window property as the server sends it: its format (8, 16 or 32 bits a
// value) and `length` bytes of value, trusted for nothing. Empty unless the format is 32; a
// trailing part of a value counts for nothing.
std::vector<std::uint32_t> cardinalsOf(int format, const void *value, int length);

} // namespace desktop
