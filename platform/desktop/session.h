// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The desktop session the picker runs in, and the Qt platform it runs on there: the one place
// that tells X11 from Wayland.
#pragma once

namespace desktop {

// Before the application is made: on a Wayland session with XWayland, Qt's X11 platform unless
// QT_QPA_PLATFORM says otherwise, so that the window can place itself as the design says (a
// Wayland client cannot). The screen is read through the portal all the same.
void preferX11();

// The platform Qt runs on: its X11 one, its Wayland one, or another (offscreen, Windows).
enum class QtPlatform
{
    X11,
    Wayland,
    Other
};
QtPlatform qtPlatform();

// Whether the desktop session is a Wayland one (XDG_SESSION_TYPE, else WAYLAND_DISPLAY), whatever
// platform Qt runs on there.
bool isWaylandSession();

} // namespace desktop
