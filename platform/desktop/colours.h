// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Colour values as the desktop shows them: plain colours, and references to the desktop's named
// colours resolved against its palette.
#pragma once

#include "colour/colour.h"

#include <QColor>

#include <optional>

namespace desktop {

// The colour that a background set to `value` shows, or nothing for a value no background takes.
//
// Shown: plain colours (highest byte 0x00); palette-relative colours (0x02BBGGRR), which on a
// true-colour display are the plain colour of their low 24 bits; and system colour references
// (0x800000ii) for the named colours 0 to 30, which show the desktop palette's colour for that
// use. Not shown: palette indices (0x01), which need a logical palette that Qt windows do not
// have, system references with unknown indices or stray middle bytes, and every other highest
// byte (so -1 and 2147483647 are none).
std::optional<QColor> shownColour(colour::ColourValue value);

// The same for the window's and the controls' colour properties, which refuse what no
// background shows: Failure for such a value.
QColor backgroundColour(colour::ColourValue value);

inline QColor toQColor(colour::Channels c)
{
    return QColor(c.red, c.green, c.blue);
}
inline colour::ColourValue fromQColor(const QColor &c)
{
    const QRgb rgb = c.rgb();
    return colour::compose(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace desktop
