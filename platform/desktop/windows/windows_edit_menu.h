// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' own edit menu, as its edit controls show it on a right click or the menu key: the
// system's menu from its own resources (in the system's language), with its items enabled as an
// edit control enables them, tracked by Windows.
#pragma once

#include "platform/desktop/desktop_ways.h"

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace desktop {

// Shows the menu for the native window `owner` and waits until the user chooses an item
// (returned) or dismisses the menu (None). It opens at `clientPlace` (device pixels of the
// owner's client area), or at the pointer where the message that asked for it was given, as for
// a click. Nothing where the system has no such menu.
std::optional<EditCommand> trackWindowsEditMenu(quintptr owner, std::optional<QPoint> clientPlace,
                                                const EditState &state);

} // namespace desktop
