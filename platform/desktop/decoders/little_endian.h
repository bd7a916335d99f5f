// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The little-endian fields of the bitmap formats, read at a byte offset of data that the caller
// has checked is long enough.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace desktop::little_endian {

inline quint32 u32At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}
inline qint32 i32At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<qint32>(data.constData() + at);
}
inline quint16 u16At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

} // namespace desktop::little_endian
