// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Colour values, their channels and the texts the picker shows and reads.
//
// A colour value is a signed 32-bit integer laid out 0x00BBGGRR for a plain colour; a value whose
// highest byte is 0x80 is a reference to one of the desktop's named colours. Nothing here knows
// about windows: every function maps numbers and texts to numbers and texts.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace colour {

using ColourValue = std::int32_t;

inline constexpr ColourValue InfoBackground = ColourValue(0x80000018u);
inline constexpr ColourValue InactiveBorder = ColourValue(0x8000000Bu);
inline constexpr ColourValue WindowText = ColourValue(0x80000008u);

struct Channels
{
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const Channels &, const Channels &) = default;
};

// red + 256 * green + 65536 * blue; channels outside 0..255 are masked to their low byte.
constexpr ColourValue compose(int red, int green, int blue)
{
    return ColourValue((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr ColourValue compose(Channels c)
{
    return compose(c.red, c.green, c.blue);
}

// The low 24 bits as channels; the highest byte never matters, so -1 is white and a system
// colour reference gives the channels of its index.
constexpr Channels split(ColourValue value)
{
    const auto bits = std::uint32_t(value);
    return {int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF)};
}

// Two upper-case hexadecimal digits: the last two digits of the value's hexadecimal text,
// padded with a zero in front (10 gives "0A").
QString hex2(int channel);

// Plain decimal digits with a minus sign only for a negative value.
QString decimalForm(ColourValue value);

// "&H00RRGGBB&": red first, the order the RRGGBB entry reads back.
QString rrggbbLiteral(Channels c);
// "&H00BBGGRR&": the hexadecimal literal of the colour value itself.
QString bbggrrLiteral(Channels c);
// "#RRGGBB".
QString webForm(Channels c);

// Reads characters 5 to 10 of an "&H00RRGGBB&" literal by their positions. Never fails: a short
// text gives shorter, overlapping fields, and a field without a leading hexadecimal digit is 0.
Channels readRrggbbEntry(QStringView text);

// Reads a typed colour value as a long integer: blanks around it, an optional sign, decimal
// digits with an optional fraction (rounded half to even) and exponent, or an "&H" hexadecimal or
// "&O" octal literal. Empty, malformed and out-of-range texts give no value.
std::optional<ColourValue> readDecimalEntry(QStringView text);

} // namespace colour
