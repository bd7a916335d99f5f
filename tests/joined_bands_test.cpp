// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A repaint's changes joined into bands: the region of the rectangles, each of its bands
// (the rows in which it covers the same columns) from its first column to its last.
#include "platform/forms/joined_bands.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

// The same from the region of the rectangles, as Qt makes it.
QRegion joinedFromTheRegion(const std::vector<QRect> &rects)
{
    QRegion whole;
    for (const QRect &rect : rects)
        whole += rect;
    QRegion joined;
    QRect band;
    for (const QRect &rect : whole) {
        if (!band.isNull() && rect.top() == band.top() && rect.bottom() == band.bottom()) {
            band |= rect;
            continue;
        }
        if (!band.isNull())
            joined += band;
        band = rect;
    }
    if (!band.isNull())
        joined += band;
    return joined;
}

void expectJoinedAsTheRegion(const std::vector<QRect> &rects)
{
    const QRegion joined = forms::joinedBands(rects);
    const QRegion expected = joinedFromTheRegion(rects);
    ASSERT_EQ(joined, expected);
    // Made as Qt makes a region: the same rectangles, none abutting another it could be one with.
    ASSERT_EQ(std::vector<QRect>(joined.begin(), joined.end()),
              std::vector<QRect>(expected.begin(), expected.end()));
}

TEST(JoinedBands, AreTheBandsOfTheRegionEachJoinedAcross)
{
    const std::vector<std::vector<QRect>> cases = {
        {},
        {{5, 5, 10, 10}},
        // Side by side in one row: one band across the gap.
        {{0, 0, 10, 5}, {20, 0, 10, 5}},
        // One under another, touching: one rectangle where they are as wide, two otherwise.
        {{0, 0, 10, 5}, {0, 5, 10, 5}},
        {{0, 0, 10, 5}, {2, 5, 10, 5}},
        // Overlapping, nested, and a row with nothing in it.
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {2, 2, 3, 3}, {0, 40, 4, 4}},
        // Bands whose columns differ but span the same width run on as one.
        {{0, 0, 30, 4}, {0, 4, 10, 4}, {20, 4, 10, 4}, {0, 8, 30, 4}},
    };
    for (const auto &rects : cases) {
        SCOPED_TRACE(testing::PrintToString(rects.size()));
        expectJoinedAsTheRegion(rects);
    }
    // Many at random, as a repaint's changes come: a few dozen in a window, many touching.
    QRandomGenerator random(33);
    for (int round = 0; round < 2000; ++round) {
        std::vector<QRect> rects(random.bounded(1, 40));
        for (QRect &rect : rects)
            rect = QRect(random.bounded(0, 60), random.bounded(0, 60), random.bounded(1, 30),
                         random.bounded(1, 30));
        SCOPED_TRACE(round);
        expectJoinedAsTheRegion(rects);
    }
}

} // namespace
