// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// How a clipboard holder's answer is put together, as tables: the format chosen from its list,
// how much of each property is read, and when the data is whole, across pieces and the cap, for
// answers refused beyond the cap (pictures) and kept to their start (texts).
#include "platform/desktop/decoders/selection_assembly.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using desktop::SelectionAssembly;
using Oversize = desktop::SelectionAssembly::Oversize;

namespace {

QByteArray atoms(std::initializer_list<std::uint32_t> values)
{
    QByteArray bytes;
    for (const std::uint32_t value : values)
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    return bytes;
}

TEST(SelectionAssembly, TheFirstWantedFormatTheHolderOffersIsChosen)
{
    const std::vector<std::uint32_t> wanted = {10, 20, 0, 30};
    struct Row
    {
        const char *what;
        QByteArray targets;
        qsizetype chosen;
    };
    const Row rows[] = {
        {"the most wanted", atoms({5, 20, 10}), 0},
        {"the next wanted", atoms({30, 5, 20}), 1},
        {"the last wanted", atoms({30, 5}), 3},
        {"none of them", atoms({1, 2, 3}), -1},
        {"an empty list", {}, -1},
        {"a wanted atom of 0 matches nothing", atoms({0}), -1},
        {"a trailing part of an atom counts for nothing", atoms({5}) + QByteArray("\x0a", 1), -1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(desktop::chooseFormat(row.targets, wanted), row.chosen) << row.what;
}

// A step of a transfer: the property offered, what is read of it, and whether the data is then
// whole; -1 read is a refusal.
struct Step
{
    qsizetype offered;
    qsizetype read;
    bool whole;
};

struct Transfer
{
    const char *what;
    Oversize oversize;
    bool inPieces;
    std::vector<Step> steps;
    qsizetype kept; // the data's size once whole
};

TEST(SelectionAssembly, PiecesAreReadWithinTheCapAndWholeWhenTheyEnd)
{
    constexpr qsizetype cap = 100;
    const Transfer transfers[] = {
        {"one property within the cap", Oversize::Refuse, false, {{60, 60, true}}, 60},
        {"one property at the cap", Oversize::Refuse, false, {{100, 100, true}}, 100},
        {"one property beyond the cap, refused", Oversize::Refuse, false, {{101, -1, false}}, -1},
        {"one property beyond the cap, its start kept",
         Oversize::KeepStart,
         false,
         {{150, 100, true}},
         100},
        {"pieces within the cap, the empty one ends them",
         Oversize::Refuse,
         true,
         {{40, 40, false}, {40, 40, false}, {0, 0, true}},
         80},
        {"pieces that reach the cap exactly are whole only with the empty piece",
         Oversize::Refuse,
         true,
         {{50, 50, false}, {50, 50, false}, {0, 0, true}},
         100},
        {"a piece that would cross the cap is refused",
         Oversize::Refuse,
         true,
         {{60, 60, false}, {60, -1, false}},
         -1},
        {"the cap counts what is already put together",
         Oversize::Refuse,
         true,
         {{90, 90, false}, {11, -1, false}},
         -1},
        {"a piece that crosses the cap keeps the start",
         Oversize::KeepStart,
         true,
         {{60, 60, false}, {60, 40, true}},
         100},
        {"pieces that reach the cap exactly keep it",
         Oversize::KeepStart,
         true,
         {{50, 50, false}, {50, 50, true}},
         100},
        {"an empty first piece ends at once", Oversize::Refuse, true, {{0, 0, true}}, 0},
    };
    for (const Transfer &transfer : transfers) {
        SCOPED_TRACE(transfer.what);
        SelectionAssembly assembly(cap, transfer.oversize);
        assembly.begin(transfer.inPieces);
        bool whole = false;
        for (const Step &step : transfer.steps) {
            const qsizetype read = assembly.toRead(step.offered);
            ASSERT_EQ(read, step.read) << "offered " << step.offered;
            if (read < 0)
                break;
            whole = assembly.add(QByteArray(read, 'x'));
            ASSERT_EQ(whole, step.whole) << "after " << step.offered;
        }
        if (transfer.kept >= 0) {
            ASSERT_TRUE(whole);
            EXPECT_EQ(assembly.take().size(), transfer.kept);
            EXPECT_FALSE(assembly.inPieces()) << "taken out, it starts afresh";
        }
    }
    SelectionAssembly assembly(cap, Oversize::Refuse);
    EXPECT_EQ(assembly.toRead(-1), -1) << "a size of no property";
}

} // namespace
