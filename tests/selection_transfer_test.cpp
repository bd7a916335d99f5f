// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The conversation with a clipboard holder, as a table of scripted holders and servers: an answer
// for another target or an earlier request is never taken; an answer in pieces whose least size
// is beyond the cap is refused before any piece is taken in; what the read no longer wants is
// taken to its end on one window at a time, and a holder that sends beyond the drain's bounds
// (its time, its bytes) is left, its window destroyed; and which of the server's events say
// anything to the reader.
#include "platform/desktop/clipboard/selection_transfer.h"
#include "platform/desktop/decoders/selection_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

using desktop::SelectionTransfer;

namespace {

using Window = SelectionTransfer::Window;
using Atom = SelectionTransfer::Atom;

constexpr Atom selection = 1, targets = 2, incr = 3, atomList = 4, data = 10, other = 11;
constexpr std::int64_t drainMs = 100;

// The server and the holder: properties on the reader's windows, what was asked, the clock.
struct Server final : SelectionTransfer::Peer
{
    std::set<Window> alive;
    std::map<Window, std::pair<Atom, QByteArray>> properties;
    std::map<Window, std::uint32_t> claimed;    // a size a property says it has, where it lies
    std::vector<std::pair<Window, Atom>> asked; // each conversion, in order
    int piecesRead = 0;                         // value reads, beyond the heads
    std::vector<Window> deletedOn;
    std::optional<std::pair<qsizetype, QByteArray>> result;
    std::int64_t now = 0;
    Window next = 100;

    Window createWindow() override
    {
        alive.insert(next);
        return next++;
    }
    void destroyWindow(Window window) override
    {
        alive.erase(window);
        properties.erase(window);
    }
    void convert(Window window, Atom target) override { asked.emplace_back(window, target); }
    std::optional<Head> head(Window window) override
    {
        if (!alive.count(window))
            return std::nullopt;
        const auto found = properties.find(window);
        if (found == properties.end())
            return Head{};
        const auto lying = claimed.find(window);
        return Head{found->second.first, lying != claimed.end()
                                             ? lying->second
                                             : std::uint32_t(found->second.second.size())};
    }
    std::optional<Piece> piece(Window window, std::uint32_t offset, std::uint32_t units) override
    {
        ++piecesRead;
        const auto found = properties.find(window);
        if (!alive.count(window) || found == properties.end())
            return std::nullopt;
        const QByteArray &bytes = found->second.second;
        const QByteArray taken = bytes.mid(qsizetype(offset) * 4, qsizetype(units) * 4);
        return Piece{taken, std::uint32_t(bytes.size() - qsizetype(offset) * 4 - taken.size())};
    }
    void deleteProperty(Window window) override
    {
        properties.erase(window);
        claimed.erase(window);
        deletedOn.push_back(window);
    }
    int deletionsOn(Window window) const
    {
        return int(std::count(deletedOn.begin(), deletedOn.end(), window));
    }
    void startPatience(Window) override {}
    void stopPatience(Window) override {}
    void readLater() override {}
    void cancelReadLater() override {}
    void ended(qsizetype format, const QByteArray &bytes) override
    {
        result.emplace(format, bytes);
    }
    std::int64_t clockMs() override { return now; }

    // The holder's answer to the latest conversion asked for on `window`, in one property.
    void answer(SelectionTransfer &transfer, Window window, Atom target, Atom type,
                const QByteArray &bytes)
    {
        properties[window] = {type, bytes};
        transfer.selectionNotified(window, selection, target, 1);
    }
    // The start of an answer in pieces whose whole is at least `least` bytes.
    void answerInPieces(SelectionTransfer &transfer, Window window, Atom target,
                        std::uint32_t least)
    {
        answer(transfer, window, target, incr,
               QByteArray(reinterpret_cast<const char *>(&least), 4));
    }
    // The holder's next piece, on a window whose last piece was taken away.
    void sendPiece(SelectionTransfer &transfer, Window window, const QByteArray &bytes,
                   std::optional<std::uint32_t> claiming = {})
    {
        properties[window] = {data, bytes};
        if (claiming)
            claimed[window] = *claiming;
        transfer.propertyChanged(window);
    }
    QByteArray listing(std::initializer_list<Atom> offered)
    {
        QByteArray bytes;
        for (const Atom atom : offered)
            bytes.append(reinterpret_cast<const char *>(&atom), 4);
        return bytes;
    }
};

struct Reader
{
    Server server;
    SelectionTransfer transfer;
    explicit Reader(qsizetype largest = 100,
                    SelectionTransfer::Oversize oversize = SelectionTransfer::Oversize::Refuse)
        : transfer(server, selection, targets, incr, {data}, largest, oversize, drainMs)
    {}
    // A read asked for and its list of formats answered: the data is asked for next.
    Window readUpToTheData()
    {
        transfer.read(true);
        const Window window = server.asked.back().first;
        server.answer(transfer, window, targets, atomList, server.listing({other, data}));
        return server.asked.back().first;
    }
};

TEST(SelectionTransfer, OnlyTheAnswerToTheRequestUnderWayIsTaken)
{
    struct Row
    {
        const char *what;
        bool earlierRead; // the answer comes to the window of a read that a newer one replaced
        Atom target;      // the answer says it is for this target
    };
    const Row rows[] = {
        {"the answer asked for", false, data},
        {"an answer for another target", false, other},
        {"an answer to an earlier request", true, data},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Reader reader;
        const Window first = reader.readUpToTheData();
        Window to = first;
        if (row.earlierRead)
            to = reader.readUpToTheData();
        reader.server.answer(reader.transfer, row.earlierRead ? first : to, row.target, data,
                             QByteArray(5, 'x'));
        const bool taken = !row.earlierRead && row.target == data;
        ASSERT_EQ(reader.server.result.has_value(), taken);
        if (taken)
            EXPECT_EQ(reader.server.result->second, QByteArray(5, 'x'));
    }
}

TEST(SelectionTransfer, PiecesWhoseLeastSizeIsBeyondTheCapAreRefusedBeforeAnyIsTakenIn)
{
    struct Row
    {
        const char *what;
        std::uint32_t least;
        SelectionTransfer::Oversize oversize;
        bool refusedAtOnce;
    };
    const Row rows[] = {
        {"a picture at least beyond the cap", 101, SelectionTransfer::Oversize::Refuse, true},
        {"a picture within it", 100, SelectionTransfer::Oversize::Refuse, false},
        {"a text beyond it keeps its start", 5000, SelectionTransfer::Oversize::KeepStart, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Reader reader(100, row.oversize);
        const Window window = reader.readUpToTheData();
        const int readBefore = reader.server.piecesRead;
        reader.server.answerInPieces(reader.transfer, window, data, row.least);
        EXPECT_EQ(reader.server.result.has_value(), row.refusedAtOnce);
        if (row.refusedAtOnce) {
            EXPECT_EQ(reader.server.result->first, -1);
            EXPECT_EQ(reader.server.piecesRead, readBefore + 1) << "the least size alone is read";
            // The holder is asked for its pieces all the same, and they go to a drain.
            EXPECT_EQ(reader.transfer.drains(), 1);
            reader.server.sendPiece(reader.transfer, window, QByteArray(60, 'x'));
            reader.server.sendPiece(reader.transfer, window, {});
            EXPECT_EQ(reader.transfer.drains(), 0) << "the empty piece ends the drain";
            EXPECT_EQ(reader.server.piecesRead, readBefore + 1) << "no piece read in";
        }
    }
}

TEST(SelectionTransfer, ADrainIsOneAtATimeAndLeavesAHolderPastItsBounds)
{
    struct Row
    {
        const char *what;
        std::int64_t stepMs;     // between the holder's pieces
        std::uint32_t pieceSize; // each piece, as the holder says
        int pieces;              // sent before the empty one
        int left;                // the piece at which the holder is left; 0 for none
    };
    const Row rows[] = {
        {"a holder that ends in time", 1, 10, 20, 0},
        {"one that sends beyond the drain's time", 10, 10, 20, 11},
        {"one that sends beyond its bytes", 0, 64 * 1024 * 1024, 20, 9},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Reader reader(100, SelectionTransfer::Oversize::Refuse);
        const Window window = reader.readUpToTheData();
        reader.server.answerInPieces(reader.transfer, window, data, 1000);
        ASSERT_EQ(reader.transfer.drains(), 1);
        int sent = 0;
        while (sent < row.pieces && reader.server.alive.count(window)) {
            reader.server.now += row.stepMs;
            reader.server.sendPiece(reader.transfer, window, QByteArray(10, 'x'), row.pieceSize);
            ++sent;
        }
        if (row.left == 0) {
            reader.server.sendPiece(reader.transfer, window, {});
            ++sent;
        }
        EXPECT_EQ(reader.transfer.drains(), 0);
        EXPECT_FALSE(reader.server.alive.count(window)) << "its window destroyed";
        // Each piece taken is taken away (besides the list of formats read there and the start
        // of the pieces, taken away to ask for the first); the one past the bounds is not.
        EXPECT_EQ(sent, row.left == 0 ? row.pieces + 1 : row.left);
        EXPECT_EQ(reader.server.deletionsOn(window) - 2, row.left == 0 ? sent : sent - 1);
    }

    // Pastes from a holder that keeps every answer going: one drain at a time, the earlier one
    // left.
    Reader reader(100, SelectionTransfer::Oversize::Refuse);
    std::vector<Window> windows;
    for (int paste = 0; paste < 20; ++paste) {
        windows.push_back(reader.readUpToTheData());
        reader.server.answerInPieces(reader.transfer, windows.back(), data, 1000);
        EXPECT_EQ(reader.transfer.drains(), 1);
    }
    for (std::size_t i = 0; i + 1 < windows.size(); ++i)
        EXPECT_FALSE(reader.server.alive.count(windows[i])) << "paste " << i << " left";
}

// An event as the server sends it: its type and 32-bit fields from byte 4 on, as placed.
QByteArray event(std::uint8_t type, std::initializer_list<std::uint32_t> fields,
                 std::uint8_t state = 0)
{
    QByteArray bytes(32, '\0');
    bytes[0] = char(type);
    int at = 4;
    for (const std::uint32_t field : fields) {
        std::memcpy(bytes.data() + at, &field, 4);
        at += 4;
    }
    bytes[16] = bytes[16] | char(state); // a PropertyNotify's state; a SelectionNotify's target
    return bytes;
}

TEST(SelectionEvent, OnlyAnAnswerAndANewValueOfTheReadersPropertySayAnything)
{
    using desktop::SelectionEvent;
    constexpr std::uint32_t own = 77;
    struct Row
    {
        const char *what;
        QByteArray bytes;
        std::optional<SelectionEvent::Kind> said;
        Window window;
    };
    const Row rows[] = {
        {"the holder's answer", event(31, {0, 100, 1, 10, own}), SelectionEvent::Kind::Notified,
         100},
        {"an answer another client sent", event(31 | 0x80, {0, 101, 1, 10, own}),
         SelectionEvent::Kind::Notified, 101},
        {"a new value of the reader's property", event(28, {100, own, 0}, 0),
         SelectionEvent::Kind::PropertyChanged, 100},
        {"the property deleted", event(28, {100, own, 0}, 1), std::nullopt, 0},
        {"another property", event(28, {100, 5, 0}, 0), std::nullopt, 0},
        {"another event", event(33, {100, own}), std::nullopt, 0},
        {"an event cut short", event(31, {0, 100, 1, 10, own}).left(31), std::nullopt, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const auto said = desktop::selectionEventOf(row.bytes, own);
        ASSERT_EQ(said.has_value(), row.said.has_value());
        if (!said)
            continue;
        EXPECT_EQ(said->kind, *row.said);
        EXPECT_EQ(said->window, row.window);
        if (said->kind == SelectionEvent::Kind::Notified) {
            EXPECT_EQ(said->selection, 1u);
            EXPECT_EQ(said->target, 10u);
            EXPECT_EQ(said->property, own);
        }
    }
}

} // namespace
