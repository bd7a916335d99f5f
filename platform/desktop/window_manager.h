// What the desktop's window manager does for the program's windows.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

// Whether a window asked to be maximised gets maximised: always, except on an X11 display
// without a window manager, or with one that does not support the maximised state.
bool windowManagerMaximises();

// The 32-bit values of a window property as the server sends it: its format (8, 16 or 32 bits a
// value) and `length` bytes of value, trusted for nothing. Empty unless the format is 32; a
// trailing part of a value counts for nothing.
std::vector<std::uint32_t> cardinalsOf(int format, const void *value, int length);

} // namespace desktop
