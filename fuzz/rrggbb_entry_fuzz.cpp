// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The RRGGBB entry reading on any text: it never fails, gives channels 0..255, looks only at
// characters 5 to 10, and reads the RRGGBB literal of any three channels back as them.
#include "colour/colour.h"
#include "fuzz_support.h"

using namespace colour;

namespace {

void check(const QString &text)
{
    const Channels c = readRrggbbEntry(text);
    for (int channel : {c.red, c.green, c.blue})
        FUZZ_CHECK(channel >= 0 && channel <= 255);
    FUZZ_CHECK(readRrggbbEntry(text.left(10)) == c);
    if (text.size() >= 4) {
        QString other = text;
        other.replace(0, 4, QStringLiteral("zz\u0416\u0000"));
        FUZZ_CHECK(readRrggbbEntry(other) == c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(utf8Text(data, size));
    check(utf16Text(data, size));
    if (size >= 3) {
        const Channels c{data[0], data[1], data[2]};
        FUZZ_CHECK(readRrggbbEntry(rrggbbLiteral(c)) == c);
        // Lower case reads the same.
        FUZZ_CHECK(readRrggbbEntry(rrggbbLiteral(c).toLower()) == c);
    }
    return 0;
}
