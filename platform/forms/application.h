// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the program knows of itself: its version numbers, taken from the build, and its title.
#pragma once

#include "platform/forms/version.h"

#include <QString>

class QCoreApplication;

namespace forms::application {

inline constexpr int major = MIRVAL_VERSION_MAJOR;
inline constexpr int minor = MIRVAL_VERSION_MINOR;
inline constexpr int revision = MIRVAL_VERSION_PATCH;

inline QString title()
{
    return QStringLiteral(MIRVAL_TITLE);
}

// "major.minor.revision", each in decimal: 1.0.48.
inline QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

// Loads Qt's Russian translation of its own texts (dialogs, context menus) from `folder`, Qt's
// translations folder unless another is given, so that the interface is Russian whatever the
// desktop's locale. Without the file Qt's English texts stay; returns whether it was loaded.
bool loadQtTranslation(QCoreApplication &application, const QString &folder = {});

// Before the application object exists: where no session bus is set (no address in the
// environment, none at the standard per-user place), Qt's first use of D-Bus would have libdbus
// launch a bus of its own, which writes under the home folder and outlives the program. The
// session bus is turned off instead: the program then writes nothing and starts nothing.
void leaveAbsentSessionBusAbsent();

// Once the application object exists: why the window could not be painted on this screen
// (Qt paints only on screens of 15 bits a pixel and more; an 8-bit screen leaves every painter
// without an engine, and the first dialog would crash), or nothing when it can.
QString unpaintableScreen();

// Before anything else: the threads that Qt and PipeWire start take little of the address space.
// glibc gives every thread a heap of its own that reserves 64 MB of it; under a limit on the
// address space (ulimit -v) a few such threads leave none for a picture or the window's buffer.
// Two heaps serve a program of a few threads as well.
void keepAddressSpaceSmall();

// Why the program cannot start where no desktop can be reached.
QString noDesktopMessage();

} // namespace forms::application
