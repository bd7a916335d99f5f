// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/joined_bands.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace forms {

QRegion joinedBands(std::span<const QRect> rects)
{
    QVarLengthArray<int, 96> edges;
    for (const QRect &rect : rects) {
        edges.append(rect.top());
        edges.append(rect.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Between two edges every rectangle covers all the rows or none; a band runs on while
    // the columns its rows span stay the same.
    QVarLengthArray<QRect, 32> bands;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i], bottom = edges[i + 1] - 1;
        int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
        for (const QRect &rect : rects) {
            if (rect.top() <= top && rect.bottom() >= bottom) {
                left = std::min(left, rect.left());
                right = std::max(right, rect.right());
            }
        }
        if (left > right)
            continue;
        if (!bands.isEmpty() && bands.back().bottom() == top - 1 && bands.back().left() == left &&
            bands.back().right() == right)
            bands.back().setBottom(bottom);
        else
            bands.append(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    QRegion joined;
    joined.setRects(bands.constData(), int(bands.size()));
    return joined;
}

} // namespace forms
