// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the two Wayland benchmarks share: moves of the pointer, each timed from the move to the
// moment the colour under it first becomes current, the moves whose colour never did, how they
// are printed, and the status that makes a run fail loudly where any move did not show.
#pragma once

#include "measure.h"
#include "picker/frm_mirval.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace measure {

class ColourMoves
{
public:
    explicit ColourMoves(FRM_MIRVAL &window) : m_window(window)
    {
        QObject::connect(&window, &FRM_MIRVAL::refreshed, &window, [this] {
            m_seen.emplace_back(m_window.backColour(), monotonicSeconds());
        });
    }

    // `move` moves the pointer and returns when it did (monotonicSeconds(); below 0 where it
    // could not); then up to 2 s pass for `expected` to become current.
    bool record(colour::ColourValue expected, const std::function<double()> &move)
    {
        m_seen.clear();
        const double moved = move();
        const bool current =
            moved >= 0 && QTest::qWaitFor(
                              [&] {
                                  return colour::compose(m_window.R->value(), m_window.G->value(),
                                                         m_window.B->value()) == expected;
                              },
                              2000);
        const auto first = std::find_if(m_seen.begin(), m_seen.end(), [&](const auto &entry) {
            return entry.first == expected && entry.second >= moved;
        });
        if (!current || first == m_seen.end()) {
            ++m_wrong;
            return false;
        }
        m_latencies.push_back((first->second - moved) * 1e3);
        return true;
    }

    void print() const
    {
        std::printf("move to colour current, %zu moves    median %.1f ms, 95th percentile %.1f ms, "
                    "%d not shown\n",
                    m_latencies.size(), median(m_latencies), percentile95(m_latencies), m_wrong);
    }

    // 0 where every move showed its colour; 1, said on standard error, where any did not: no
    // figure stands for a run that did not sample.
    int status(const char *benchmark) const
    {
        if (m_wrong == 0 && !m_latencies.empty())
            return 0;
        std::fprintf(stderr, "%s: %d of %zu moves never became current\n", benchmark, m_wrong,
                     m_latencies.size() + std::size_t(m_wrong));
        return 1;
    }

private:
    FRM_MIRVAL &m_window;
    std::vector<std::pair<colour::ColourValue, double>> m_seen; // when each colour first showed
    std::vector<double> m_latencies;
    int m_wrong = 0;
};

} // namespace measure
