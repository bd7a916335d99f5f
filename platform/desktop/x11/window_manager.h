// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the desktop's window manager does for the program's windows: asked of the X server's
// window manager; elsewhere the desktop always does it.
#pragma once

namespace desktop {

// Whether a window asked to be maximised gets maximised: always, except on an X11 display
// without a window manager, or with one that does not support the maximised state.
bool windowManagerMaximises();

} // namespace desktop
