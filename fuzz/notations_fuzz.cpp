// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The split and the four notations of any colour value: channels in range, the low 24 bits kept,
// and every notation of its fixed length and alphabet.
#include "colour/colour.h"
#include "fuzz_support.h"

#include <cstring>

using namespace colour;

namespace {

// Lower case letters fail here, so the checks built on this also pin the notations to upper case.
bool isHexDigit(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F');
}

// Indexes without a bounds check, so callers must settle the text's length first.
bool hexRun(const QString &text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (!isHexDigit(text[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    ColourValue value;
    // Copied rather than cast, as the fuzzer's bytes need not be aligned for a ColourValue.
    std::memcpy(&value, data, sizeof value);
    const Channels c = split(value);
    for (int channel : {c.red, c.green, c.blue})
        FUZZ_CHECK(channel >= 0 && channel <= 255);
    // The top byte is dropped: 0x12345678 must come back as 0x345678.
    FUZZ_CHECK(compose(c) == (value & 0xFFFFFF));

    for (const QString &literal : {rrggbbLiteral(c), bbggrrLiteral(c)}) {
        // Four characters of prefix, six digits and the closing ampersand make 11.
        FUZZ_CHECK(literal.size() == 11);
        FUZZ_CHECK(literal.startsWith(QStringLiteral("&H00")) && literal.endsWith(u'&'));
        FUZZ_CHECK(hexRun(literal, 4, 6));
    }
    FUZZ_CHECK(rrggbbLiteral(c).mid(4, 6) == hex2(c.red) + hex2(c.green) + hex2(c.blue));
    FUZZ_CHECK(bbggrrLiteral(c).mid(4, 6) == hex2(c.blue) + hex2(c.green) + hex2(c.red));
    const QString web = webForm(c);
    FUZZ_CHECK(web.size() == 7 && web.startsWith(u'#') && hexRun(web, 1, 6));
    FUZZ_CHECK(web.mid(1) == rrggbbLiteral(c).mid(4, 6));

    const QString decimal = decimalForm(compose(c));
    // The largest plain colour, 0xFFFFFF, is 16777215: eight digits.
    FUZZ_CHECK(decimal.size() >= 1 && decimal.size() <= 8);
    for (QChar ch : decimal)
        FUZZ_CHECK(ch >= u'0' && ch <= u'9');
    // A lone 0 is black; longer forms must not be zero-padded.
    FUZZ_CHECK(decimal.size() == 1 || decimal[0] != u'0');
    // Here the value keeps its top byte, unlike the composed one above.
    FUZZ_CHECK(decimalForm(value) == QString::number(value));
    return 0;
}
