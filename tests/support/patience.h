// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// How long a test waits for an event that its input leads to before it says that the event never
// came: a window exposed or activated, a click delivered, a frame or a pixel shown, a program
// started or ended. A wait ends as soon as the event comes, so the deadline costs nothing when it
// does; it is set for the slowest machine the suites run on, a sanitizer build under Wine or Xvfb
// on two busy cores. Checks that something does not happen count ticks instead (letTicksPass in
// picker_fixture.h).
#pragma once

namespace patience {

inline constexpr int eventMs = 30'000;

} // namespace patience
