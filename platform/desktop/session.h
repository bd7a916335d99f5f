// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The desktop session the picker runs in, and the Qt platform it runs on there: the one place
// that tells X11 from Wayland.
#pragma once

#include <QString>

namespace desktop {

// Before the application is made: the Qt platform of a desktop that can be reached. Where both
// an X server (DISPLAY) and a Wayland compositor (WAYLAND_DISPLAY) can, as on a Wayland session
// with XWayland, Qt's X11 platform, so that the window can place itself as the design says (a
// Wayland client cannot); the screen is read through the portal all the same. QT_QPA_PLATFORM
// stands where it is set. Returns false, choosing nothing, where the desktop asked for or looked
// for cannot be reached: Qt would end the program.
bool chooseQtPlatform();

// Before the application is made, on Qt's Wayland platform: no OpenGL buffers for windows that
// only ever paint in memory, so that Qt does not bring up the graphics stack (some 50 MB of
// Mesa) for nothing. Unless QT_WAYLAND_CLIENT_BUFFER_INTEGRATION is set.
void preferMemoryBuffers();

// Before the application is made: a scale factor asked for below 1 (QT_SCALE_FACTOR, an entry
// of QT_SCREEN_SCALE_FACTORS) is taken as 1, as Qt takes the factor it works out from a
// screen's DPI. Qt paints nothing right below a device pixel ratio of 1: its painters take at
// least 1, so its own controls are drawn at full size into a window of half the size, or not
// at all.
void keepScaleQtPaints();

// Where XDG_RUNTIME_DIR is unset: the user's own runtime folder (/run/user/UID) where there is
// one; else, while one lives, the runtime folder that Qt 6 makes for itself as the application is
// made ($TMPDIR/runtime-$USER), whatever the program asks, is taken away again, empty as Qt
// leaves it: the program keeps nothing anywhere. Made before the application, and asked to tidy
// once it is made.
class NoRuntimeFolderLeft
{
public:
    NoRuntimeFolderLeft();
    ~NoRuntimeFolderLeft();
    Q_DISABLE_COPY_MOVE(NoRuntimeFolderLeft)

    void tidy();

private:
    QString m_made; // Qt's folder, where it did not exist before
};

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
