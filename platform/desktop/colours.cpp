// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// System colour references resolved against the desktop palette.
#include "platform/desktop/colours.h"

#include "platform/failure/failure.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace desktop {
namespace {

struct PaletteEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's named colours by index, each mapped to the palette colour that serves the same
// purpose (on Windows the system gives each itself). Index 25 has no meaning and is refused.
constexpr QPalette::ColorGroup A = QPalette::Active, I = QPalette::Inactive, D = QPalette::Disabled;
constexpr std::array<std::optional<PaletteEntry>, 31> systemColours = {{
    PaletteEntry{A, QPalette::Midlight},        //  0 scroll bar
    PaletteEntry{A, QPalette::Dark},            //  1 desktop
    PaletteEntry{A, QPalette::Highlight},       //  2 active caption
    PaletteEntry{I, QPalette::Highlight},       //  3 inactive caption
    PaletteEntry{A, QPalette::Base},            //  4 menu
    PaletteEntry{A, QPalette::Base},            //  5 window
    PaletteEntry{A, QPalette::Shadow},          //  6 window frame
    PaletteEntry{A, QPalette::Text},            //  7 menu text
    PaletteEntry{A, QPalette::Text},            //  8 window text
    PaletteEntry{A, QPalette::HighlightedText}, //  9 caption text
    PaletteEntry{A, QPalette::Button},          // 10 active border
    PaletteEntry{A, QPalette::Midlight},        // 11 inactive border
    PaletteEntry{A, QPalette::Mid},             // 12 application workspace
    PaletteEntry{A, QPalette::Highlight},       // 13 highlight
    PaletteEntry{A, QPalette::HighlightedText}, // 14 highlighted text
    PaletteEntry{A, QPalette::Button},          // 15 button face
    PaletteEntry{A, QPalette::Dark},            // 16 button shadow
    PaletteEntry{D, QPalette::Text},            // 17 grey text
    PaletteEntry{A, QPalette::ButtonText},      // 18 button text
    PaletteEntry{I, QPalette::HighlightedText}, // 19 inactive caption text
    PaletteEntry{A, QPalette::Light},           // 20 button highlight
    PaletteEntry{A, QPalette::Shadow},          // 21 3-D dark shadow
    PaletteEntry{A, QPalette::Midlight},        // 22 3-D light
    PaletteEntry{A, QPalette::ToolTipText},     // 23 information-tip text
    PaletteEntry{A, QPalette::ToolTipBase},     // 24 information-tip background
    std::nullopt,                               // 25 unused
    PaletteEntry{A, QPalette::Link},            // 26 hot-tracked item
    PaletteEntry{A, QPalette::Highlight},       // 27 active caption gradient
    PaletteEntry{I, QPalette::Highlight},       // 28 inactive caption gradient
    PaletteEntry{A, QPalette::Highlight},       // 29 highlighted menu item
    PaletteEntry{A, QPalette::Window},          // 30 menu bar
}};

} // namespace

std::optional<QColor> shownColour(colour::ColourValue value)
{
    const auto bits = std::uint32_t(value);
    switch (bits >> 24) {
    case 0x00:
    case 0x02:
        return toQColor(colour::split(value));
    case 0x80: {
        const std::uint32_t index = bits & 0xFFFFFF;
        if (index < systemColours.size() && systemColours[index]) {
#ifdef Q_OS_WIN
            // The system's own colour for that use; it has a brush for every colour it knows.
            if (!GetSysColorBrush(int(index)))
                break;
            const COLORREF c = GetSysColor(int(index));
            return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
#else
            const PaletteEntry entry = *systemColours[index];
            return QGuiApplication::palette().color(entry.group, entry.role);
#endif
        }
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

QColor backgroundColour(colour::ColourValue value)
{
    return failure::require(shownColour(value), "the colour value is not a background colour");
}

} // namespace desktop
