// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The X server's events as the clipboard reader hears them, of any type and content, sent by the
// server or by another client in its name, and the run of them fed to the reader's conversation
// with a holder whose property reads fail: only a SelectionNotify, and a new value of the
// reader's own property, say anything, their fields as the protocol places them; whatever the
// run, nothing is taken as an answer and no drain is left.
#include "fuzz_support.h"
#include "platform/desktop/clipboard/selection_transfer.h"
#include "platform/desktop/decoders/selection_event.h"

#include <cstring>

using desktop::SelectionEvent;
using desktop::SelectionTransfer;
using Window = SelectionTransfer::Window;
using Atom = SelectionTransfer::Atom;

namespace {

std::uint32_t cardAt(const std::uint8_t *bytes, int at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + at, 4);
    return value;
}

// A server whose every property read fails (the windows gone), and whose clock runs.
struct Mute final : SelectionTransfer::Peer
{
    std::int64_t now = 0;
    Window next = 100;
    Window createWindow() override { return next++; }
    void destroyWindow(Window) override {}
    void convert(Window, Atom) override {}
    std::optional<Head> head(Window) override { return std::nullopt; }
    std::optional<Piece> piece(Window, std::uint32_t, std::uint32_t) override
    {
        return std::nullopt;
    }
    void deleteProperty(Window) override {}
    void startPatience(Window) override {}
    void stopPatience(Window) override {}
    void readLater() override {}
    void cancelReadLater() override {}
    void ended(qsizetype format, const QByteArray &data) override
    {
        FUZZ_CHECK(format < 0 && data.isEmpty()); // no read ever gets a property's value
    }
    std::int64_t clockMs() override { return now; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t property = cardAt(data, 0);
    Mute server;
    SelectionTransfer transfer(server, 1, 2, 3, {10}, 100, SelectionTransfer::Oversize::Refuse, 50);
    transfer.read(true);
    for (std::size_t at = 4; at + 32 <= size; at += 32) {
        const std::uint8_t *event = data + at;
        ++server.now;
        const auto said = desktop::selectionEventOf(
            QByteArrayView(reinterpret_cast<const char *>(event), 32), property);
        const std::uint8_t type = event[0] & 0x7F;
        if (type == 31) {
            FUZZ_CHECK(said && said->kind == SelectionEvent::Kind::Notified);
            FUZZ_CHECK(said->window == cardAt(event, 8) && said->selection == cardAt(event, 12) &&
                       said->target == cardAt(event, 16) && said->property == cardAt(event, 20));
            transfer.selectionNotified(said->window, said->selection, said->target, said->property);
        } else if (type == 28 && cardAt(event, 8) == property && event[16] == 0) {
            FUZZ_CHECK(said && said->kind == SelectionEvent::Kind::PropertyChanged);
            FUZZ_CHECK(said->window == cardAt(event, 4));
            transfer.propertyChanged(said->window);
        } else {
            FUZZ_CHECK(!said);
        }
        // Fewer bytes than an event has say nothing.
        FUZZ_CHECK(!desktop::selectionEventOf(
            QByteArrayView(reinterpret_cast<const char *>(event), 31), property));
        FUZZ_CHECK(transfer.drains() <= 1);
        if (event[1] & 1)
            transfer.read(true); // a paste meanwhile
    }
    // Every patience runs out, the read's first (which may leave its answer to a drain): nothing
    // is left under way.
    transfer.patienceOver(0);
    for (Window window = 100; window < server.next; ++window)
        transfer.patienceOver(window);
    FUZZ_CHECK(transfer.drains() == 0 && !transfer.isReading());
    return 0;
}
