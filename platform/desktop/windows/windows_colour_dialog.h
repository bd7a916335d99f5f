// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' own colour dialog, the common dialog every Windows program opens for a colour.
#pragma once

#include "colour/colour.h"
#include "platform/desktop/desktop_ways.h"

#include <QtGlobal>

#include <array>
#include <optional>

namespace desktop {

// The dialog's 16 custom colours, as colour values.
// Opens the dialog modal to `owner` (a native window; 0 for none) at `initial` (its low 24 bits),
// with `custom` as its custom colours, which keep what the user adds to them. Returns the chosen
// colour, nothing when the user cancelled; fails when the dialog could not be opened.
std::optional<colour::ColourValue> chooseWindowsColour(quintptr owner, colour::ColourValue initial,
                                                       CustomColours &custom);

} // namespace desktop
