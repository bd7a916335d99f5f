// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Conversions per second: the split and the four notations of a colour, and the two entry
// readings of typical typed texts.
#include "colour/colour.h"

#include <benchmark/benchmark.h>

using namespace colour;

namespace {

void splitAndForms(benchmark::State &state)
{
    ColourValue v = 0;
    for (auto _ : state) {
        const Channels c = split(v);
        // DoNotOptimize makes each result count as used; without it the compiler could drop the
        // work being timed.
        benchmark::DoNotOptimize(decimalForm(compose(c)));
        benchmark::DoNotOptimize(rrggbbLiteral(c));
        benchmark::DoNotOptimize(bbggrrLiteral(c));
        benchmark::DoNotOptimize(webForm(c));
        // Every pass gets a new colour with all three bytes moving: 0, 0x010307, 0x02060E. The
        // mask drops the carry out of bit 23, so v stays within 24 bits.
        v = (v + 0x010307) & 0xFFFFFF;
    }
    // One item is a whole pass, the split, compose and all four notations together.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(splitAndForms);

void decimalEntry(benchmark::State &state)
{
    // Built before the loop, so constructing the strings is not timed.
    const QString texts[] = {QStringLiteral("15987699"), QStringLiteral(" -2147483624 "),
                             QStringLiteral("&H000080FF&"), QStringLiteral("2.5"),
                             QStringLiteral("abc")};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readDecimalEntry(texts[i++ % std::size(texts)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decimalEntry);

void rrggbbEntry(benchmark::State &state)
{
    const QString texts[] = {QStringLiteral("&H00FF8000&"), QStringLiteral("&H00FF"),
                             QStringLiteral("#FF8000")};
    std::size_t i = 0;
    // The texts take turns, so the rate is an average over all three, not the cost of one.
    for (auto _ : state)
        benchmark::DoNotOptimize(readRrggbbEntry(texts[i++ % std::size(texts)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(rrggbbEntry);

} // namespace

BENCHMARK_MAIN();
