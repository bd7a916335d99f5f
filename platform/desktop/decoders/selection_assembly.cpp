// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/decoders/selection_assembly.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace desktop {

qsizetype chooseFormat(QByteArrayView targets, const std::vector<std::uint32_t> &wanted)
{
    std::vector<std::uint32_t> offered(std::size_t(targets.size()) / 4);
    if (!offered.empty())
        std::memcpy(offered.data(), targets.data(), offered.size() * 4);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != 0 && std::find(offered.begin(), offered.end(), wanted[i]) != offered.end())
            return qsizetype(i);
    }
    return -1;
}

SelectionAssembly::SelectionAssembly(qsizetype largest, Oversize oversize)
    : m_largest(largest), m_oversize(oversize)
{}

void SelectionAssembly::begin(bool inPieces)
{
    m_inPieces = inPieces;
    m_data.clear();
}

qsizetype SelectionAssembly::toRead(qsizetype offered) const
{
    if (offered < 0)
        return -1;
    if (m_data.size() + offered <= m_largest)
        return offered;
    return m_oversize == Oversize::Refuse ? -1 : m_largest - m_data.size();
}

bool SelectionAssembly::add(const QByteArray &read)
{
    if (!m_inPieces) {
        m_data = read;
        return true;
    }
    if (read.isEmpty())
        return true; // the last piece
    m_data.append(read);
    // Where the start is kept, the rest is not wanted; a refused answer is whole only with its
    // empty piece (one more piece would cross the cap and be refused).
    return m_oversize == Oversize::KeepStart && m_data.size() >= m_largest;
}

QByteArray SelectionAssembly::take()
{
    m_inPieces = false;
    return std::exchange(m_data, {});
}

} // namespace desktop
