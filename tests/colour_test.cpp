// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The conversions between colour values, channels and texts, as tables of named rows.
#include "colour/colour.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <string>

using namespace colour;
using namespace Qt::Literals::StringLiterals;

namespace {

// One colour in each of its notations. The channels and the value must name the same colour, since
// the test converts in both directions between them.
struct FormRow
{
    const char *name;
    Channels channels;
    // Red sits in the lowest byte, then green, then blue: orange is 255 + 128 * 256 + 0 * 65536 =
    // 33023.
    ColourValue value;
    // The BBGGRR text is the value's own hexadecimal, so 33023 = 0x80FF gives 0080FF, while the
    // RRGGBB and web texts turn the bytes round.
    QString decimal, rrggbb, bbggrr, web;
};

TEST(ColourForms, EveryNotationOfAColour)
{
    // The greys, black and white read the same in either byte order, so only the rows with unequal
    // channels can show red and blue swapped.
    const FormRow rows[] = {
        {"start-up grey",
         {243, 243, 243},
         15987699,
         u"15987699"_s,
         u"&H00F3F3F3&"_s,
         u"&H00F3F3F3&"_s,
         u"#F3F3F3"_s},
        {"orange: RRGGBB puts red first, BBGGRR blue",
         {255, 128, 0},
         33023,
         u"33023"_s,
         u"&H00FF8000&"_s,
         u"&H000080FF&"_s,
         u"#FF8000"_s},
        {"black keeps every leading zero",
         {0, 0, 0},
         0,
         u"0"_s,
         u"&H00000000&"_s,
         u"&H00000000&"_s,
         u"#000000"_s},
        {"white",
         {255, 255, 255},
         16777215,
         u"16777215"_s,
         u"&H00FFFFFF&"_s,
         u"&H00FFFFFF&"_s,
         u"#FFFFFF"_s},
        {"digits are upper case and padded",
         {10, 11, 1},
         68362,
         u"68362"_s,
         u"&H000A0B01&"_s,
         u"&H00010B0A&"_s,
         u"#0A0B01"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(compose(row.channels), row.value);
        EXPECT_EQ(split(row.value), row.channels);
        // Takes the composed value rather than the row's, so a wrong compose shows up here as
        // well.
        EXPECT_EQ(decimalForm(compose(row.channels)), row.decimal);
        EXPECT_EQ(rrggbbLiteral(row.channels), row.rrggbb);
        EXPECT_EQ(bbggrrLiteral(row.channels), row.bbggrr);
        EXPECT_EQ(webForm(row.channels), row.web);
    }
}

TEST(ColourForms, SplitIgnoresTheHighestByte)
{
    // Only the low 24 bits count, also for negative values in two's complement: -1 ends in FFFFFF
    // and gives white, and the smallest value, 0x80000000, ends in six zeros and gives black. It
    // is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus
    // applies.
    const struct
    {
        const char *name;
        ColourValue value;
        Channels channels;
    } rows[] = {
        {"zero pads to six zeros", 0, {0, 0, 0}},
        {"orange", 33023, {255, 128, 0}},
        {"system colour reference splits to its low 24 bits", InfoBackground, {24, 0, 0}},
        {"minus one is white", -1, {255, 255, 255}},
        {"largest value", 2147483647, {255, 255, 255}},
        {"smallest value", -2147483647 - 1, {0, 0, 0}},
        {"palette form 0x02", 0x02123456, {0x56, 0x34, 0x12}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(split(row.value), row.channels);
    }
}

TEST(ColourForms, Hex2KeepsTheLastTwoDigits)
{
    const struct
    {
        // Deliberately goes outside 0 to 255: 256 is 0x100 and leaves "00", 0x1AB leaves "AB", and
        // -1 leaves the low byte of its two's complement, "FF".
        int channel;
        QString text;
    } rows[] = {{0, u"00"_s},   {10, u"0A"_s},  {15, u"0F"_s},    {16, u"10"_s},
                {255, u"FF"_s}, {256, u"00"_s}, {0x1AB, u"AB"_s}, {-1, u"FF"_s}};
    for (const auto &row : rows)
        EXPECT_EQ(hex2(row.channel), row.text) << row.channel;
}

// The smallest value is the edge case here, as its magnitude, 2147483648, has no positive 32-bit
// counterpart and cannot be had by negating.
TEST(ColourForms, DecimalFormSignsOnlyNegativeValues)
{
    EXPECT_EQ(decimalForm(-1), u"-1"_s);
    EXPECT_EQ(decimalForm(-2147483647 - 1), u"-2147483648"_s);
    EXPECT_EQ(decimalForm(2147483647), u"2147483647"_s);
}

// The part read is characters five to ten. Red is its first two characters, green the next two and
// blue its last two, so in a part shorter than six the fields overlap or come up empty: "ABC"
// gives red AB, green C and blue BC.
TEST(RrggbbEntry, ReadsFixedPositions)
{
    const struct
    {
        const char *name;
        // Positions count UTF-16 units, so an emoji takes two. In the Cyrillic and emoji row its
        // second half is the first unit of green, which stops that field before the A; blue still
        // reads AA.
        QString text;
        // A field skips leading blanks and reads up to its first character that is no hexadecimal
        // digit; with no digit it is 0. So "1Q" gives 1 and "-1" gives 0, and no text is refused.
        Channels channels;
    } rows[] = {
        {"own literal reads back", u"&H00FF8000&"_s, {255, 128, 0}},
        {"lower case", u"&h00ff8000&"_s, {255, 128, 0}},
        {"without the closing character", u"&H00FF8000"_s, {255, 128, 0}},
        {"two-digit part gives red and blue from the same digits", u"&H00FF"_s, {255, 0, 255}},
        {"web form is not an RRGGBB literal", u"#FF8000"_s, {0, 0, 0}},
        {"shorter than five characters", u"&H00"_s, {0, 0, 0}},
        {"empty", QString(), {0, 0, 0}},
        {"fields without a leading digit are zero", u"&H00ZZ1Q9Y"_s, {0, 1, 9}},
        {"first four characters never matter", u"zzzz123456"_s, {0x12, 0x34, 0x56}},
        {"everything after character ten is ignored", u"&H00010203FFFFFF"_s, {1, 2, 3}},
        {"one-character part", u"&H00A"_s, {10, 0, 10}},
        {"three-character part overlaps", u"&H00ABC"_s, {0xAB, 0xC, 0xBC}},
        {"five-character part", u"&H00ABCDE"_s, {0xAB, 0xCD, 0xDE}},
        {"blanks inside a field are skipped", u"&H00 F\tF\n0 "_s, {0xF, 0xF, 0}},
        {"blank then digit in one field", u"&H00 FAB00"_s, {0xF, 0xAB, 0}},
        {"a line feed before a digit is a blank", u"&H00\nA\nB\nC"_s, {0xA, 0xB, 0xC}},
        {"carriage return is not a blank", u"&H00\rF0000"_s, {0, 0, 0}},
        {"signs are not digits", u"&H00-1+1A0"_s, {0, 0, 0xA0}},
        {"Cyrillic and emoji", u"&H00Ф\U0001F600AA"_s, {0, 0, 0xAA}},
        {"full-width digits are not hexadecimal", u"&H00\uFF11\uFF12ABCD"_s, {0, 0xAB, 0xCD}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readRrggbbEntry(row.text), row.channels);
    }
}

TEST(RrggbbEntry, ReadsBackEveryLiteral)
{
    for (int v = 0; v < 256; ++v) {
        // As 7 is odd, v * 7 modulo 256 takes each byte value once, so all three channels run
        // through 0 to 255 in different orders. For v = 40 they are 40, 215 and 24.
        const Channels c{v, 255 - v, (v * 7) & 0xFF};
        ASSERT_EQ(readRrggbbEntry(rrggbbLiteral(c)), c) << v;
    }
}

// Fractions round half to even, and the range is checked after rounding: 2147483647.5 would become
// 2147483648 and is refused, while -2147483648.5 becomes -2147483648 and is taken. Hexadecimal and
// octal are 32-bit patterns, so eight Fs are -1; leading zeros do not count towards their length.
TEST(DecimalEntry, ReadsALongInteger)
{
    const struct
    {
        const char *name;
        QString text;
        // Empty means the text is refused, which is distinct from 0: ".5" rounds to 0, but "."
        // alone has no value.
        std::optional<ColourValue> value;
    } rows[] = {
        {"plain", u"15987699"_s, 15987699},
        {"blanks around", u"  15987699\t \n"_s, 15987699},
        {"plus sign", u"+255"_s, 255},
        {"minus one", u"-1"_s, -1},
        {"largest", u"2147483647"_s, 2147483647},
        {"smallest", u"-2147483648"_s, -2147483647 - 1},
        {"system colour reference", u"-2147483624"_s, InfoBackground},
        {"leading zeros", u"00000033023"_s, 33023},
        {"minus zero", u"-0"_s, 0},
        {"half rounds down to even", u"2.5"_s, 2},
        {"half rounds up to even", u"3.5"_s, 4},
        {"negative half to even", u"-2.5"_s, -2},
        {"more than half rounds up", u"2.5000001"_s, 3},
        {"less than half rounds down", u"2.4999999"_s, 2},
        {"point only after digits", u"7."_s, 7},
        {"point only before digits", u".5"_s, 0},
        {"tiny fraction", u"0.0000000001"_s, 0},
        {"fraction below one rounds up", u"0.6"_s, 1},
        {"fraction below one without its zero", u".75"_s, 1},
        {"exponent below one rounds up", u"6e-1"_s, 1},
        {"exponent", u"1e3"_s, 1000},
        {"negative exponent rounds", u"15E-1"_s, 2},
        {"exponent that lands on the largest value", u"2.147483647e9"_s, 2147483647},
        {"zero with a huge exponent", u"0e99999999999999999999"_s, 0},
        {"hexadecimal", u"&HFF"_s, 255},
        {"hexadecimal lower case", u"&hff8000"_s, 0xFF8000},
        {"short hexadecimal is not 16-bit", u"&HFFFF"_s, 0xFFFF},
        {"eight hexadecimal digits are two's complement", u"&HFFFFFFFF"_s, -1},
        {"hexadecimal system colour reference", u"&H80000018"_s, InfoBackground},
        {"BBGGRR notation with its closing character", u"&H000080FF&"_s, 33023},
        {"hexadecimal with leading zeros", u"&H0000000000FF"_s, 255},
        {"octal", u"&O17"_s, 15},
        {"largest octal", u"&O37777777777"_s, -1},
        {"empty", QString(), std::nullopt},
        {"blanks only", u"   "_s, std::nullopt},
        {"letters", u"abc"_s, std::nullopt},
        {"minus alone", u"-"_s, std::nullopt},
        {"point alone", u"."_s, std::nullopt},
        {"too large", u"99999999999"_s, std::nullopt},
        {"one beyond the largest", u"2147483648"_s, std::nullopt},
        {"one beyond the smallest", u"-2147483649"_s, std::nullopt},
        {"rounding past the largest", u"2147483647.5"_s, std::nullopt},
        {"rounding to the smallest", u"-2147483648.5"_s, -2147483647 - 1},
        {"huge exponent", u"1e99999999999999999999"_s, std::nullopt},
        {"exponent without digits", u"1e"_s, std::nullopt},
        {"digits then letters", u"12abc"_s, std::nullopt},
        {"blank inside the number", u"12 34"_s, std::nullopt},
        {"blank after the sign", u"- 5"_s, std::nullopt},
        {"comma is not a separator", u"2,5"_s, std::nullopt},
        {"two signs", u"--5"_s, std::nullopt},
        {"hexadecimal without digits", u"&H"_s, std::nullopt},
        {"hexadecimal with nine digits", u"&H100000000"_s, std::nullopt},
        {"hexadecimal with a bad digit", u"&HFG"_s, std::nullopt},
        {"octal digit 8", u"&O8"_s, std::nullopt},
        {"octal beyond 32 bits", u"&O40000000000"_s, std::nullopt},
        {"unknown literal kind", u"&Z1"_s, std::nullopt},
        {"signed hexadecimal", u"-&H1"_s, std::nullopt},
        {"Arabic-Indic digits", u"\u0661\u0662"_s, std::nullopt},
        {"emoji", u"\U0001F600"_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDecimalEntry(row.text), row.value);
    }
}

// Guards against a reader that cuts long texts short or goes through a floating-point number.
TEST(DecimalEntry, LongTextsAreReadExactly)
{
    const QString zeros(100000, u'0');
    EXPECT_EQ(readDecimalEntry(zeros + u"1"_s), 1);
    EXPECT_EQ(readDecimalEntry(u"1"_s + zeros), std::nullopt);
    EXPECT_EQ(readDecimalEntry(u"2."_s + zeros + u"1"_s), 2);
    // Trailing zeros leave an exact tie, which goes to the even 2.
    EXPECT_EQ(readDecimalEntry(u"2.5"_s + zeros), 2);
    // The single digit after 100000 zeros puts the number just above the tie, so it rounds to 3. A
    // double would lose that digit and give 2.
    EXPECT_EQ(readDecimalEntry(u"2.5"_s + zeros + u"1"_s), 3);
    EXPECT_EQ(readDecimalEntry(QString(100000, u'9')), std::nullopt);
    EXPECT_EQ(readDecimalEntry(u"&H"_s + zeros + u"FF"_s), 255);
}

TEST(DecimalEntry, ReadsBackEveryPlainColourForm)
{
    // Each step of 4099 adds 3 to the red byte and 16 to green before carries, so the sample
    // varies all channels without visiting all 16777216 colours.
    for (ColourValue v = 0; v <= 0xFFFFFF; v += 4099)
        ASSERT_EQ(readDecimalEntry(decimalForm(v)), v);
    // The loop's last value is 4093 * 4099 = 16777207, so white has to be checked separately.
    EXPECT_EQ(readDecimalEntry(decimalForm(0xFFFFFF)), 0xFFFFFF);
}

} // namespace
