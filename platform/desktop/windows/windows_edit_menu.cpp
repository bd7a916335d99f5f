// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_edit_menu.h"

#include <windows.h>
#include <windowsx.h>

namespace desktop {
namespace {

// The command an item of the system's menu stands for: the message an edit control takes for it.
EditCommand commandOf(UINT id)
{
    switch (id) {
    case EM_UNDO:
    case WM_UNDO:
        return EditCommand::Undo;
    case WM_CUT:
        return EditCommand::Cut;
    case WM_COPY:
        return EditCommand::Copy;
    case WM_PASTE:
        return EditCommand::Paste;
    case WM_CLEAR:
        return EditCommand::Delete;
    case EM_SETSEL:
        return EditCommand::SelectAll;
    default:
        return EditCommand::None;
    }
}

bool enabled(EditCommand command, const EditState &state)
{
    switch (command) {
    case EditCommand::Undo:
        return state.canUndo && !state.readOnly;
    case EditCommand::Cut:
    case EditCommand::Delete:
        return state.selection && !state.readOnly;
    case EditCommand::Copy:
        return state.selection;
    case EditCommand::Paste:
        // Asks the clipboard's list of formats only, which no other program is waited for.
        return !state.readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT);
    case EditCommand::SelectAll:
        return !state.wholeSelected;
    case EditCommand::None:
        break;
    }
    return false;
}

bool isSeparator(HMENU menu, int position)
{
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE;
    return GetMenuItemInfoW(menu, UINT(position), TRUE, &item) && (item.fType & MFT_SEPARATOR);
}

// Keeps the items of the commands a field carries out, each enabled or greyed as for `state`.
// Where a system's menu holds more (the reading order, Unicode control characters and input
// method items of later Windows), they act on an edit control's own text and state and are left
// out, with the separators that would then stand at an end or beside another. Returns how many
// items are kept.
int fit(HMENU menu, const EditState &state)
{
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
        if (isSeparator(menu, position))
            continue;
        const EditCommand command = commandOf(GetMenuItemID(menu, position));
        if (command == EditCommand::None)
            DeleteMenu(menu, UINT(position), MF_BYPOSITION);
        else
            EnableMenuItem(menu, UINT(position),
                           MF_BYPOSITION | (enabled(command, state) ? MF_ENABLED : MF_GRAYED));
    }
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
        const int count = GetMenuItemCount(menu);
        if (isSeparator(menu, position) &&
            (position == 0 || position == count - 1 || isSeparator(menu, position + 1)))
            DeleteMenu(menu, UINT(position), MF_BYPOSITION);
    }
    return GetMenuItemCount(menu);
}

// The edit controls' menu of user32's resources: its first popup, which `menu` owns.
HMENU systemEditMenu(HMENU &menu)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    // Windows holds it as the first menu of its resources, Wine by the name of the menu.
    menu = LoadMenuW(user32, MAKEINTRESOURCEW(1));
    if (!menu)
        menu = LoadMenuW(user32, L"EDITMENU");
    return menu ? GetSubMenu(menu, 0) : nullptr;
}

} // namespace

std::optional<EditCommand> trackWindowsEditMenu(quintptr owner, std::optional<QPoint> clientPlace,
                                                const EditState &state)
{
    const HWND window = reinterpret_cast<HWND>(owner);
    HMENU menu = nullptr;
    const HMENU popup = systemEditMenu(menu);
    // A system whose menu holds none of the commands a field carries out has no such menu.
    if (!popup || fit(popup, state) == 0) {
        if (menu)
            DestroyMenu(menu);
        return std::nullopt;
    }
    POINT at{};
    if (clientPlace) {
        at = {clientPlace->x(), clientPlace->y()};
        ClientToScreen(window, &at);
    } else {
        const DWORD place = GetMessagePos();
        at = {GET_X_LPARAM(place), GET_Y_LPARAM(place)};
    }
    // With TPM_RETURNCMD the choice is returned, not sent to the window; 0 is none.
    const UINT chosen = UINT(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                            at.x, at.y, 0, window, nullptr));
    DestroyMenu(menu);
    return commandOf(chosen);
}

} // namespace desktop
