// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// How the tests print Qt and colour values in their failure messages.
#pragma once

#include "colour/colour.h"

#include <QString>

#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << '"' << text.toStdString() << '"';
}

namespace colour {
inline void PrintTo(const Channels &c, std::ostream *os)
{
    *os << "{" << c.red << ", " << c.green << ", " << c.blue << "}";
}
} // namespace colour
