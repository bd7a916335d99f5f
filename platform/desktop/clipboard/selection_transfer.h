// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The reading of an X11 selection as a conversation with its holder, apart from the X server
// that carries it: the list of formats asked for, then the data of the most wanted one, whole in
// one property or in pieces (INCR), within the reader's cap and patience; answers that the read
// no longer wants (cut at the cap, refused, superseded or late) taken to their end on their own
// window and thrown away, so that no holder is left waiting, within bounds of their own: one such
// drain at a time, and no more than `drainLargest` bytes or `drainMs` in all, beyond which the
// holder is left (its window destroyed, which it hears of) rather than served for ever. What it
// asks of the server and the event loop goes through a Peer; what the server says comes back as
// events. No X in here, so that a fuzz target can drive it with any run of events and answers.
#pragma once

#include "platform/desktop/decoders/selection_assembly.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace desktop {

class SelectionTransfer
{
public:
    using Window = std::uint32_t;
    using Atom = std::uint32_t;
    using Oversize = SelectionAssembly::Oversize;

    // What the transfer asks of the X server and the event loop.
    class Peer
    {
    public:
        // A requestor window of the reader's own, whose property changes come back as events.
        virtual Window createWindow() = 0;
        virtual void destroyWindow(Window window) = 0;
        // Asks the selection's holder to put the selection as `target` into the window's
        // property.
        virtual void convert(Window window, Atom target) = 0;
        // The window's property: its type (0 where there is none) and its size.
        struct Head
        {
            Atom type = 0;
            std::uint32_t bytes = 0;
        };
        virtual std::optional<Head> head(Window window) = 0;
        // `units` 32-bit units of the property from `offset` (in units) on, and how many bytes
        // follow them.
        struct Piece
        {
            QByteArray bytes;
            std::uint32_t bytesAfter = 0;
        };
        virtual std::optional<Piece> piece(Window window, std::uint32_t offset,
                                           std::uint32_t units) = 0;
        virtual void deleteProperty(Window window) = 0;
        // The patience for a holder's next answer on the window: patienceOver() follows unless
        // stopped or started again first.
        virtual void startPatience(Window window) = 0;
        virtual void stopPatience(Window window) = 0;
        // readNextPiece() once the event loop has had its turn.
        virtual void readLater() = 0;
        virtual void cancelReadLater() = 0;
        // The read is over: the index in `wanted` of the format read and its data, or -1.
        virtual void ended(qsizetype format, const QByteArray &data) = 0;
        // A clock that only goes forward, in milliseconds.
        virtual std::int64_t clockMs() = 0;

    protected:
        ~Peer() = default;
    };

    // The most of a property taken in one request, in 32-bit units: a request for more would
    // keep the window waiting for the server to send it all.
    static constexpr std::uint32_t pieceUnits = 64 * 1024;
    // The most a drain takes from its holder in all, whatever the cap: a whole answer of the
    // largest reader's size, and some.
    static constexpr std::int64_t drainLargest = std::int64_t(512) * 1024 * 1024;

    // `wanted` the formats asked for, most wanted first (0 where the server knows no such
    // name); beyond `largest` bytes the data is refused or its start kept. A drain lasts no
    // longer than `drainMs` in all.
    SelectionTransfer(Peer &peer, Atom selection, Atom targets, Atom incr, std::vector<Atom> wanted,
                      qsizetype largest, Oversize oversize, std::int64_t drainMs);

    // Asks a holder (where there is one) for its formats, then for the data; ended() follows.
    // A read under way is dropped for it, and so is any late answer to it.
    void read(bool held);
    // Drops a read under way; no ended() follows for it.
    void cancel();
    // How long a drain begun from now on lasts at the most.
    void setDrainMs(std::int64_t milliseconds) { m_drainMs = milliseconds; }

    // What the server says.
    void selectionNotified(Window requestor, Atom selection, Atom target, Atom property);
    void propertyChanged(Window window); // a new value of the reader's property
    void patienceOver(Window window);
    void readNextPiece();
    void connectionBroken();

    // The windows whose transfers are being taken to their end (none or one), for the tests and
    // the fuzzer.
    qsizetype drains() const { return m_drain ? 1 : 0; }
    bool isReading() const { return m_step != Step::Idle; }

private:
    enum class Step
    {
        Idle,
        Formats, // the list of formats asked for
        Data,    // the data of the chosen format asked for
    };

    void ask(Atom target);
    void startPropertyRead();
    void propertyRead(QByteArray value, std::uint32_t offered);
    void received(const QByteArray &data);
    void end(qsizetype format, const QByteArray &data);
    void handOver();
    void drain(Window window, bool inPieces);
    void drainAnswered(Window window, bool notified);
    void endDrain(Window window);

    Peer &m_peer;
    Atom m_selection, m_targets, m_incr;
    std::vector<Atom> m_wanted;
    SelectionAssembly m_assembly;

    Window m_window = 0; // the requestor of the read under way
    Step m_step = Step::Idle;
    Atom m_asked = 0;                 // the target asked for
    qsizetype m_chosen = -1;          // its index in m_wanted
    bool m_outstanding = false;       // the holder may still write its answer to m_window
    bool m_piecesOutstanding = false; // and it sends it in pieces
    struct
    {
        bool active = false;
        std::uint32_t offered = 0; // the property's size
        std::uint32_t offset = 0;  // in 32-bit units, as the protocol counts
        std::uint32_t remaining = 0;
        QByteArray value;
    } m_reading;
    // The answer being taken to its end: on its window, whether it comes in pieces, how much it
    // has sent and since when. A holder's earlier drain ends when another begins.
    struct Drain
    {
        Window window = 0;
        bool inPieces = false;
        std::int64_t bytes = 0;
        std::int64_t began = 0;
    };
    std::optional<Drain> m_drain;
    std::int64_t m_drainMs;
};

} // namespace desktop
