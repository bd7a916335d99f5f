// What the program knows of itself: its version numbers, taken from the build, and its title.
#pragma once

#include "platform/version.h"

#include <QString>

namespace platform::application {

inline constexpr int major = MIRVAL_VERSION_MAJOR;
inline constexpr int minor = MIRVAL_VERSION_MINOR;
inline constexpr int revision = MIRVAL_VERSION_PATCH;

inline QString title()
{
    return QStringLiteral(MIRVAL_TITLE);
}

} // namespace platform::application

namespace platform::application {

// Before the application object exists: on a Wayland session, where no program may read the
// screen, use the X11 platform through XWayland when it is there. A platform the user chose
// stays chosen.
void preferX11();

} // namespace platform::application
