// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Colour values as text: the four notations and the two entry readings.
#include "colour/colour.h"

#include <array>
#include <limits>

namespace colour {
namespace {

constexpr std::array<char16_t, 16> hexDigits = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                                                u'8', u'9', u'A', u'B', u'C', u'D', u'E', u'F'};

// Digit value of an ASCII digit in the given radix, or -1. Only ASCII counts: the notations are
// programming literals, and other scripts' digits are not part of them.
int digitValue(QChar ch, int radix)
{
    const char16_t c = ch.unicode();
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    return value < radix ? value : -1;
}

// The two hexadecimal digits of a channel's low byte, written at `out`.
QChar *writeHex2(QChar *out, int channel)
{
    *out++ = hexDigits[channel >> 4 & 0xF];
    *out++ = hexDigits[channel & 0xF];
    return out;
}

// "&H00", three pairs of digits and "&", written straight into one allocation.
QString literal(int first, int second, int third)
{
    QString text(11, Qt::Uninitialized);
    QChar *out = text.data();
    *out++ = u'&';
    *out++ = u'H';
    *out++ = u'0';
    *out++ = u'0';
    for (int channel : {first, second, third})
        out = writeHex2(out, channel);
    *out = u'&';
    return text;
}

// One field of the RRGGBB entry: blanks (space, tab, line feed) are skipped wherever they stand,
// then the leading run of hexadecimal digits is the value; no leading digit reads as 0.
int readHexField(QStringView field)
{
    int value = 0;
    for (QChar ch : field) {
        if (ch == u' ' || ch == u'\t' || ch == u'\n')
            continue;
        const int digit = digitValue(ch, 16);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

// "&H" and "&O" literals. Up to 32 bits are read as the two's complement of a 32-bit value, so
// "&H80000018" is the system colour reference it spells. A short literal such as "&HFFFF" is
// not sign-extended from 16 bits: it is 65535, the green-and-red colour a user means by it.
// A closing "&" (the long-literal suffix the picker's own notations carry) is allowed, so a
// BBGGRR notation pasted here reads as its colour.
std::optional<ColourValue> readRadixLiteral(QStringView body, int radix)
{
    if (body.endsWith(u'&'))
        body.chop(1);
    if (body.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar ch : body) {
        const int digit = digitValue(ch, radix);
        if (digit < 0)
            return std::nullopt;
        value = value * std::uint64_t(radix) + std::uint64_t(digit);
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return ColourValue(std::uint32_t(value));
}

// A decimal number with optional sign, fraction and exponent, rounded to the nearest integer
// with halves to the even neighbour. The work is done on the digits themselves, so any length
// of text is read exactly and in one pass: 100,000 leading zeros still give 1.
//
// Only the full stop separates the fraction, whatever the desktop's locale: the same typed text
// then means the same colour on every machine, and a comma is never mistaken for grouping.
std::optional<ColourValue> readDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype intBegin = i;
    while (i < n && digitValue(text[i], 10) >= 0)
        ++i;
    const qsizetype intEnd = i;
    qsizetype fracBegin = i, fracEnd = i;
    if (i < n && text[i] == u'.') {
        fracBegin = ++i;
        while (i < n && digitValue(text[i], 10) >= 0)
            ++i;
        fracEnd = i;
    }
    if (intBegin == intEnd && fracBegin == fracEnd)
        return std::nullopt;

    // Decimal exponent, saturated far beyond anything that can still give a 32-bit value.
    constexpr std::int64_t exponentLimit = std::int64_t(1) << 40;
    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype expBegin = i;
        while (i < n && digitValue(text[i], 10) >= 0) {
            if (exponent < exponentLimit)
                exponent = exponent * 10 + digitValue(text[i], 10);
            ++i;
        }
        if (i == expBegin)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // The significant digits are the integer digits followed by the fraction digits, with the
    // decimal point after `point` of them.
    const auto digitAt = [&](qsizetype k) {
        const qsizetype intLen = intEnd - intBegin;
        return digitValue(k < intLen ? text[intBegin + k] : text[fracBegin + k - intLen], 10);
    };
    const qsizetype count = (intEnd - intBegin) + (fracEnd - fracBegin);
    qsizetype first = 0;
    while (first < count && digitAt(first) == 0)
        ++first;
    if (first == count)
        return 0;
    const std::int64_t point = std::int64_t(intEnd - intBegin) + exponent - first;
    if (point > 10)
        return std::nullopt;

    std::int64_t magnitude = 0;
    for (std::int64_t k = 0; k < point; ++k)
        magnitude = magnitude * 10 + (first + k < count ? digitAt(first + k) : 0);

    // Round on the first dropped digit; a 5 followed only by zeros is a tie.
    if (point >= 0 && first + point < count) {
        const qsizetype dropped = first + qsizetype(point);
        const int d = digitAt(dropped);
        bool roundUp = d > 5;
        if (d == 5) {
            bool beyondHalf = false;
            for (qsizetype k = dropped + 1; k < count && !beyondHalf; ++k)
                beyondHalf = digitAt(k) != 0;
            roundUp = beyondHalf || (magnitude & 1) != 0;
        }
        if (roundUp)
            ++magnitude;
    }

    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    if (magnitude > limit)
        return std::nullopt;
    return ColourValue(negative ? -magnitude : magnitude);
}

} // namespace

QString hex2(int channel)
{
    QString text(2, Qt::Uninitialized);
    writeHex2(text.data(), channel);
    return text;
}

QString decimalForm(ColourValue value)
{
    return QString::number(value);
}

QString rrggbbLiteral(Channels c)
{
    return literal(c.red, c.green, c.blue);
}

QString bbggrrLiteral(Channels c)
{
    return literal(c.blue, c.green, c.red);
}

QString webForm(Channels c)
{
    QString text(7, Qt::Uninitialized);
    QChar *out = text.data();
    *out++ = u'#';
    for (int channel : {c.red, c.green, c.blue})
        out = writeHex2(out, channel);
    return text;
}

Channels readRrggbbEntry(QStringView text)
{
    // Characters 5 to 10 (counted from 1, in UTF-16 units as the text field counts them): the
    // six digits after "&H00". What comes before and after is never looked at.
    const QStringView part = text.size() > 4 ? text.mid(4, 6) : QStringView();
    return {readHexField(part.left(2)),
            readHexField(part.size() > 2 ? part.mid(2, 2) : QStringView()),
            readHexField(part.right(2))};
}

std::optional<ColourValue> readDecimalEntry(QStringView text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text[0] == u'&') {
        const QChar kind = text[1].toUpper();
        if (kind == u'H')
            return readRadixLiteral(text.mid(2), 16);
        if (kind == u'O')
            return readRadixLiteral(text.mid(2), 8);
        return std::nullopt;
    }
    return readDecimal(text);
}

} // namespace colour
