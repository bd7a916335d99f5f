// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' own edit menu, as its edit controls show it on a right click or the menu key: the
// system's menu from its own resources (in the system's language), with its items enabled as an
// edit control enables them, tracked by Windows.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace desktop {

enum class EditCommand
{
    None,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll
};

// What an edit control enables its menu's items by.
struct EditState
{
    bool readOnly = false;
    bool canUndo = false;
    bool selection = false;     // some of the text is selected
    bool wholeSelected = false; // all of it is, or there is none
};

// Shows the menu for the native window `owner` and waits until the user chooses an item
// (returned) or dismisses the menu (None). It opens at `clientPlace` (device pixels of the
// owner's client area), or at the pointer where the message that asked for it was given, as for
// a click. Nothing where the system has no such menu.
std::optional<EditCommand> trackWindowsEditMenu(quintptr owner, std::optional<QPoint> clientPlace,
                                                const EditState &state);

} // namespace desktop
