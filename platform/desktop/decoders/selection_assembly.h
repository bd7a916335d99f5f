// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The rules by which a selection's answer is put together, apart from the X protocol that
// carries it: which of the formats a holder lists is asked for, how much of each property is
// read, and when the data is whole. Pure, so that every answer a holder could give is tried in
// the tests and the fuzzer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace desktop {

// The index in `wanted` of the first format there that a holder's list of formats (32-bit
// atoms, as TARGETS holds them) names; -1 when it names none. A trailing part of an atom counts
// for nothing; a wanted atom of 0 matches nothing.
qsizetype chooseFormat(QByteArrayView targets, const std::vector<std::uint32_t> &wanted);

class SelectionAssembly
{
public:
    // Beyond `largest` bytes the data is either refused (a picture cut short is no picture) or
    // kept as its first `largest` bytes (the start of a text is text).
    enum class Oversize
    {
        Refuse,
        KeepStart
    };

    SelectionAssembly(qsizetype largest, Oversize oversize);

    // Starts again, for data that comes whole in one property or in pieces.
    void begin(bool inPieces);
    bool inPieces() const { return m_inPieces; }

    // How many bytes of a property of `offered` bytes to read; -1 when the answer is refused.
    qsizetype toRead(qsizetype offered) const;

    // Takes a property's bytes as read; returns true when the data is whole: the one property,
    // the empty piece that ends the pieces, or the first `largest` bytes where the start is kept.
    bool add(const QByteArray &read);

    // The data put together, taken out.
    QByteArray take();

private:
    qsizetype m_largest;
    Oversize m_oversize;
    bool m_inPieces = false;
    QByteArray m_data;
};

} // namespace desktop
