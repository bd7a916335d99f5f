// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A top-level window's outer rectangle as Windows keeps it: the frame, its invisible resizing
// borders included, around the client area.
#pragma once

#include <QRect>
#include <QtGlobal>

namespace desktop {

// Gives the native window `window` the outer rectangle `device` (device pixels of the virtual
// screen), frame included, leaving its z-order and activation alone. Returns false where
// Windows refused.
bool placeWindowsOuter(quintptr window, const QRect &device);

} // namespace desktop
