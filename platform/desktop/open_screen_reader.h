// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The one place that chooses the reader of the screen for the desktop the program runs on.
#pragma once

#include "platform/desktop/screen_reader.h"

#include <memory>

namespace desktop {

// The reader for the session the picker runs in: the screen's device context on Windows; on a
// Wayland session, whatever platform Qt runs on there, the desktop portal's screen cast, or a
// wlroots compositor's own screen copy where its portal cannot give the pointer's place; the X
// server's own pixels on X11; Qt's screen grab elsewhere.
std::unique_ptr<ScreenReader> openScreenReader();

} // namespace desktop
