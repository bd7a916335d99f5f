// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A clipboard holder's answer put together from any list of formats and any run of properties,
// whole or in pieces of any size: the format chosen is the first wanted one listed, the data
// never grows beyond its cap, a refused answer gives nothing, and the data is what was sent (its
// start where the start is kept).
#include "fuzz_support.h"
#include "platform/desktop/decoders/selection_assembly.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    // The list of formats: the first byte says how long it is.
    const std::size_t listLength = std::min<std::size_t>(data[0], size - 4);
    const QByteArray targets(reinterpret_cast<const char *>(data + 4), qsizetype(listLength));
    const std::vector<std::uint32_t> wanted = {0, 0x01010101, 7, 0xFFFFFFFF, 0x00000100};
    const qsizetype chosen = chooseFormat(targets, wanted);
    std::vector<std::uint32_t> listed(std::size_t(targets.size()) / 4);
    if (!listed.empty())
        std::memcpy(listed.data(), targets.constData(), listed.size() * 4);
    qsizetype first = -1;
    for (std::size_t i = 0; i < wanted.size() && first < 0; ++i)
        if (wanted[i] != 0 && std::count(listed.begin(), listed.end(), wanted[i]))
            first = qsizetype(i);
    FUZZ_CHECK(chosen == first);

    // The answer: a cap, a way, and properties of the sizes the remaining bytes say, two bytes
    // each: small ones, and with the third byte's bit pieces and caps of up to 1 MiB, as holders
    // send them (a piece of 64 KiB and more is common).
    const bool large = data[2] & 4;
    const qsizetype largest = large ? qsizetype(data[1]) << 12 | data[3] << 4 : data[1] % 64;
    const auto oversize =
        data[2] & 1 ? SelectionAssembly::Oversize::KeepStart : SelectionAssembly::Oversize::Refuse;
    const bool inPieces = data[2] & 2;
    SelectionAssembly assembly(largest, oversize);
    assembly.begin(inPieces);
    QByteArray sent;
    bool whole = false, refused = false;
    for (std::size_t i = 4 + listLength; i + 1 < size && !whole && !refused; i += 2) {
        const qsizetype offered =
            large ? qsizetype(data[i]) << 10 | qsizetype(data[i + 1]) << 2 : data[i] % 24;
        const qsizetype toRead = assembly.toRead(offered);
        if (toRead < 0) {
            refused = true;
            FUZZ_CHECK(oversize == SelectionAssembly::Oversize::Refuse);
            break;
        }
        FUZZ_CHECK(toRead <= offered);
        const QByteArray property(offered, char('a' + i % 26));
        sent += property;
        whole = assembly.add(property.left(toRead));
    }
    if (refused)
        return 0;
    const QByteArray made = assembly.take();
    FUZZ_CHECK(made.size() <= largest);
    // Whole, it is all that was sent, or its first `largest` bytes where the start is kept.
    if (whole)
        FUZZ_CHECK(made == sent.left(std::min(sent.size(), largest)));
    FUZZ_CHECK(assembly.take().isEmpty());
    return 0;
}
