// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The X11 selection reader's conversation with a holder, driven by a scripted X server and holder
// (no X in here): reads started, cancelled and superseded at any moment, a holder that answers
// whole, in pieces (INCR) of any size, refuses, or never answers, late answers, events delivered
// in any order the server could, patience running out. Whatever the script: nothing beyond the
// cap is kept, a read's data is never an answer to an earlier read, and once the script is over
// and every patience has run out, no holder is left waiting for a piece to be taken.
#include "fuzz_support.h"
#include "platform/desktop/clipboard/selection_transfer.h"

#include <QByteArray>

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

using namespace desktop;

namespace {

// How long a drain may last, in steps of the script.
constexpr std::int64_t drainMs = 300;
constexpr SelectionTransfer::Atom selectionAtom = 1, targetsAtom = 2, incrAtom = 3, dataAtom = 10,
                                  otherAtom = 11, atomType = 4;

class World final : public SelectionTransfer::Peer
{
public:
    using Window = SelectionTransfer::Window;
    using Atom = SelectionTransfer::Atom;

    struct Property
    {
        SelectionTransfer::Atom type;
        QByteArray bytes;
    };
    // A transfer the holder sends in pieces, waiting for each to be taken away.
    struct Sending
    {
        SelectionTransfer::Window window;
        QByteArray rest;
        bool waitingForDelete = true, done = false;
    };
    struct Request
    {
        SelectionTransfer::Window window;
        SelectionTransfer::Atom target;
        int read; // the read it was made for
    };
    struct Event
    {
        bool notify; // a SelectionNotify, else a new value of the property
        SelectionTransfer::Window window;
        SelectionTransfer::Atom target, property;
    };

    SelectionTransfer *transfer = nullptr;
    int reads = 0; // reads started
    std::set<SelectionTransfer::Window> alive;
    std::map<SelectionTransfer::Window, Property> properties;
    std::deque<Request> inbox;
    std::deque<Event> events;
    std::vector<Sending> sending;
    std::set<SelectionTransfer::Window> patience;
    bool readLaterDue = false;
    SelectionTransfer::Window next = 100;
    qsizetype largest = 0;
    bool keepStart = false;
    std::int64_t now = 0; // a step of the script a millisecond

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
    void convert(Window window, Atom target) override
    {
        FUZZ_CHECK(alive.count(window));
        inbox.push_back({window, target, reads});
    }
    std::optional<Head> head(Window window) override
    {
        if (!alive.count(window))
            return std::nullopt; // BadWindow
        const auto found = properties.find(window);
        if (found == properties.end())
            return Head{0, 0};
        return Head{found->second.type, std::uint32_t(found->second.bytes.size())};
    }
    std::optional<Piece> piece(Window window, std::uint32_t offset, std::uint32_t units) override
    {
        const auto found = properties.find(window);
        if (!alive.count(window) || found == properties.end())
            return std::nullopt;
        const QByteArray &bytes = found->second.bytes;
        const qsizetype from = std::min<qsizetype>(qsizetype(offset) * 4, bytes.size());
        const qsizetype length = std::min<qsizetype>(qsizetype(units) * 4, bytes.size() - from);
        return Piece{bytes.mid(from, length), std::uint32_t(bytes.size() - from - length)};
    }
    void deleteProperty(Window window) override
    {
        if (!properties.erase(window))
            return;
        // A holder sending in pieces hears of it and may send the next.
        for (Sending &each : sending) {
            if (each.window == window && !each.done)
                each.waitingForDelete = false;
        }
    }
    void startPatience(Window window) override { patience.insert(window); }
    void stopPatience(Window window) override { patience.erase(window); }
    void readLater() override { readLaterDue = true; }
    void cancelReadLater() override { readLaterDue = false; }
    std::int64_t clockMs() override { return now; }
    void ended(qsizetype format, const QByteArray &data) override
    {
        FUZZ_CHECK(data.size() <= largest);
        if (format < 0) {
            FUZZ_CHECK(data.isEmpty());
            return;
        }
        FUZZ_CHECK(format == 0);
        // The data names the read it was sent for: never an earlier one.
        if (data.size() >= 1)
            FUZZ_CHECK(std::uint8_t(data.front()) == std::uint8_t(reads));
    }

    // The holder answers its oldest request, as `how` says.
    void answer(std::uint8_t how)
    {
        if (inbox.empty())
            return;
        const Request request = inbox.front();
        inbox.pop_front();
        if (!alive.count(request.window))
            return; // its requestor gone: X drops what the holder would set there
        switch (how % 4) {
        case 0: { // the whole of it in one property
            properties[request.window] = answerFor(request, how);
            events.push_back({true, request.window, request.target, 99});
            break;
        }
        case 1: { // in pieces
            const Property whole = answerFor(request, how);
            const std::uint32_t size = std::uint32_t(whole.bytes.size());
            properties[request.window] = {incrAtom,
                                          QByteArray(reinterpret_cast<const char *>(&size), 4)};
            sending.push_back({request.window, whole.bytes});
            sendingPieceSize.push_back(1 + (how >> 2) % 40);
            events.push_back({true, request.window, request.target, 99});
            break;
        }
        case 2: // refused
            events.push_back({true, request.window, request.target, 0});
            break;
        default: // never answered
            break;
        }
    }

    // A holder sending in pieces sends its next one where the last was taken away.
    void sendPiece(std::size_t which)
    {
        if (sending.empty())
            return;
        const std::size_t index = which % sending.size();
        Sending &each = sending[index];
        if (each.done || each.waitingForDelete || !alive.count(each.window))
            return;
        const qsizetype size = std::min<qsizetype>(sendingPieceSize[index], each.rest.size());
        properties[each.window] = {dataAtom, each.rest.left(size)};
        each.rest.remove(0, size);
        each.waitingForDelete = true;
        if (size == 0)
            each.done = true; // the empty piece: the holder waits for nothing more
        events.push_back({false, each.window, 0, 0});
    }

    void deliver(std::size_t which)
    {
        if (events.empty())
            return;
        const std::size_t index = which % events.size(); // the server may order them so
        const Event event = events[index];
        events.erase(events.begin() + std::ptrdiff_t(index));
        if (!alive.count(event.window))
            return; // no event reaches a window that is gone
        if (event.notify)
            transfer->selectionNotified(event.window, selectionAtom, event.target, event.property);
        else
            transfer->propertyChanged(event.window);
    }

    void fire(std::size_t which)
    {
        if (patience.empty())
            return;
        auto it = patience.begin();
        std::advance(it, std::ptrdiff_t(which % patience.size()));
        const SelectionTransfer::Window window = *it;
        patience.erase(it);
        transfer->patienceOver(window);
    }

    std::vector<qsizetype> sendingPieceSize;

private:
    Property answerFor(const Request &request, std::uint8_t how) const
    {
        if (request.target == targetsAtom) {
            const SelectionTransfer::Atom listed[] = {otherAtom, targetsAtom, dataAtom};
            return {atomType, QByteArray(reinterpret_cast<const char *>(listed),
                                         qsizetype(sizeof listed) - (how & 16 ? 4 : 0))};
        }
        // Data that names its read in every byte, of a length the script gives.
        return {dataAtom, QByteArray(qsizetype(how) * 3 % 257, char(request.read))};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    World world;
    world.largest = data[0] % 200;
    world.keepStart = data[1] & 1;
    SelectionTransfer transfer(world, selectionAtom, targetsAtom, incrAtom, {dataAtom},
                               world.largest,
                               world.keepStart ? SelectionTransfer::Oversize::KeepStart
                                               : SelectionTransfer::Oversize::Refuse,
                               drainMs);
    world.transfer = &transfer;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        ++world.now;
        const std::uint8_t op = data[i], arg = data[i + 1];
        switch (op % 8) {
        case 0:
            ++world.reads;
            transfer.read(true);
            break;
        case 1:
            transfer.cancel();
            break;
        case 2:
            world.answer(arg);
            break;
        case 3:
            world.deliver(arg);
            break;
        case 4:
            world.sendPiece(arg);
            break;
        case 5:
            world.fire(arg);
            break;
        case 6:
            if (world.readLaterDue) {
                world.readLaterDue = false;
                transfer.readNextPiece();
            }
            break;
        default:
            ++world.reads;
            transfer.read(false); // nobody holds the selection
            break;
        }
        FUZZ_CHECK(transfer.drains() <= 1); // one at a time, however many reads it cut short
    }
    // The script is over: the holder answers and sends what it has, the server delivers every
    // event, the loop takes its turns, and then every patience runs out, until nothing is left.
    for (int round = 0; round < 10000; ++round) {
        ++world.now;
        bool busy = false;
        if (!world.inbox.empty()) {
            world.answer(std::uint8_t(round)); // whichever way
            busy = true;
        }
        for (std::size_t s = 0; s < world.sending.size(); ++s) {
            const auto &each = world.sending[s];
            if (!each.done && !each.waitingForDelete && world.alive.count(each.window)) {
                world.sendPiece(s);
                busy = true;
            }
        }
        if (!world.events.empty()) {
            world.deliver(0);
            busy = true;
        }
        if (world.readLaterDue) {
            world.readLaterDue = false;
            transfer.readNextPiece();
            busy = true;
        }
        if (!busy && !world.patience.empty()) {
            world.fire(0);
            busy = true;
        }
        if (!busy)
            break;
    }
    // No holder waits, on a window still there, for a piece to be taken that never will be:
    // every transfer in pieces is over, or its requestor window gone (which the holder hears).
    for (const auto &each : world.sending)
        FUZZ_CHECK(each.done || !world.alive.count(each.window));
    FUZZ_CHECK(transfer.drains() == 0);
    FUZZ_CHECK(!transfer.isReading());
    return 0;
}
