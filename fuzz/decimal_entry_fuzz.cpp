// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The decimal entry reading on any text: it never misbehaves, what it reads is stable under the
// blanks around it and under writing it back in decimal, and short numbers and literals read as
// the C library reads them (rounded to the nearest integer, halves to even).
#include "colour/colour.h"
#include "fuzz_support.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>

using namespace colour;

namespace {

// What the C library makes of a short number or literal; nothing for other texts, or for numbers
// whose rounding long double cannot settle exactly.
std::optional<std::optional<ColourValue>> reference(const QString &text)
{
    static const std::regex number(R"([+-]?(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,2}))?)");
    static const std::regex literal(R"(&([hHoO])([0-9a-fA-F]{1,8})&?)");
    const std::string ascii = text.trimmed().toStdString();
    std::smatch m;
    if (std::regex_match(ascii, m, literal)) {
        const bool hex = m[1].str() == "h" || m[1].str() == "H";
        const std::string digits = m[2].str();
        if (!hex && digits.find_first_not_of("01234567") != std::string::npos)
            return std::optional<ColourValue>();
        const unsigned long long v = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 8);
        if (v > 0xFFFFFFFFull)
            return std::optional<ColourValue>();
        return std::optional<ColourValue>(ColourValue(std::uint32_t(v)));
    }
    if (!std::regex_match(ascii, m, number) || m[1].length() + m[2].length() == 0)
        return std::nullopt;
    std::string significant = m[1].str() + m[2].str();
    significant.erase(0, significant.find_first_not_of('0'));
    if (significant.size() > 15)
        return std::nullopt;
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(std::strtold(ascii.c_str(), nullptr));
    if (rounded < std::numeric_limits<ColourValue>::min() ||
        rounded > std::numeric_limits<ColourValue>::max())
        return std::optional<ColourValue>();
    return std::optional<ColourValue>(ColourValue(rounded));
}

void check(const QString &text)
{
    const std::optional<ColourValue> value = readDecimalEntry(text);
    FUZZ_CHECK(readDecimalEntry(QStringLiteral(" \t") + text + QStringLiteral("\n ")) == value);
    if (value)
        FUZZ_CHECK(readDecimalEntry(decimalForm(*value)) == value);

    if (const auto expected = reference(text))
        FUZZ_CHECK(value == *expected);

    // An optionally signed run of ASCII digits of any length is read as exactly its number.
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    bool digitsOnly = i < text.size();
    long double number = 0;
    for (qsizetype k = i; k < text.size() && digitsOnly; ++k) {
        digitsOnly = text[k] >= u'0' && text[k] <= u'9';
        number = number * 10 + (text[k].unicode() - u'0');
    }
    if (digitsOnly) {
        if (text.startsWith(u'-'))
            number = -number;
        const bool inRange = number >= std::numeric_limits<ColourValue>::min() &&
                             number <= std::numeric_limits<ColourValue>::max();
        FUZZ_CHECK(value.has_value() == inRange);
        if (inRange)
            FUZZ_CHECK(*value == ColourValue(number));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(utf8Text(data, size));
    check(utf16Text(data, size));
    // The decimal form of any plain colour reads back as that colour.
    if (size >= 3) {
        const ColourValue plain = compose(data[0], data[1], data[2]);
        FUZZ_CHECK(readDecimalEntry(decimalForm(plain)) == plain);
    }
    return 0;
}
