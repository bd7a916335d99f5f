// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/windows/windows_colour_dialog.h"

#include "platform/failure/failure.h"

#include <windows.h>

#include <commdlg.h>

namespace desktop {

std::optional<colour::ColourValue> chooseWindowsColour(quintptr owner, colour::ColourValue initial,
                                                       CustomColours &custom)
{
    // A COLORREF is 0x00BBGGRR, as a colour value's low 24 bits are.
    std::array<COLORREF, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = COLORREF(custom[i] & 0xFFFFFF);

    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = reinterpret_cast<HWND>(owner);
    choice.rgbResult = COLORREF(initial & 0xFFFFFF);
    choice.lpCustColors = colours.data();
    choice.Flags = CC_RGBINIT; // open at rgbResult
    const BOOL chosen = ChooseColorW(&choice);

    // Custom colours the user added stay for the next opening, also after a cancel, as in every
    // Windows program; nothing of them is written anywhere.
    for (std::size_t i = 0; i < colours.size(); ++i)
        custom[i] = colour::ColourValue(colours[i] & 0xFFFFFF);
    if (chosen)
        return colour::ColourValue(choice.rgbResult & 0xFFFFFF);
    // FALSE with no extended error is the user's cancel; anything else is the dialog's failure.
    if (CommDlgExtendedError() != 0)
        failure::fail("the colour dialog could not be opened");
    return std::nullopt;
}

} // namespace desktop
