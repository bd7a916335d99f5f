// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/clipboard/selection_transfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace desktop {
namespace {

// The read's own patience, beside its drains' (keyed by their windows, never 0).
constexpr SelectionTransfer::Window readPatience = 0;

} // namespace

SelectionTransfer::SelectionTransfer(Peer &peer, Atom selection, Atom targets, Atom incr,
                                     std::vector<Atom> wanted, qsizetype largest, Oversize oversize,
                                     std::int64_t drainMs)
    : m_peer(peer), m_selection(selection), m_targets(targets), m_incr(incr),
      m_wanted(std::move(wanted)), m_assembly(largest, oversize), m_drainMs(drainMs)
{}

void SelectionTransfer::read(bool held)
{
    cancel();
    if (!held) {
        end(-1, {});
        return;
    }
    // A window of this read's own: whatever a holder still sends for an earlier read goes to
    // the earlier window and is not taken for this one's answer.
    if (m_window)
        m_peer.destroyWindow(m_window);
    m_window = m_peer.createWindow();
    m_step = Step::Formats;
    ask(m_targets);
}

void SelectionTransfer::cancel()
{
    handOver();
    m_step = Step::Idle;
    m_peer.stopPatience(readPatience);
    m_peer.cancelReadLater();
    m_reading = {};
    m_assembly.begin(false);
    m_chosen = -1;
}

void SelectionTransfer::handOver()
{
    const bool inPieces = std::exchange(m_piecesOutstanding, false);
    if (!std::exchange(m_outstanding, false) || !m_window)
        return;
    // A piece not yet taken is taken away, so that a holder sending in pieces goes on.
    if (inPieces)
        m_peer.deleteProperty(m_window);
    drain(std::exchange(m_window, 0), inPieces);
}

void SelectionTransfer::ask(Atom target)
{
    handOver(); // an answer cut short goes on on its own window
    if (!m_window)
        m_window = m_peer.createWindow();
    m_outstanding = true;
    m_asked = target;
    m_assembly.begin(false);
    m_peer.convert(m_window, target);
    m_peer.startPatience(readPatience);
}

void SelectionTransfer::selectionNotified(Window requestor, Atom selection, Atom target,
                                          Atom property)
{
    if (m_drain && requestor == m_drain->window) {
        if (property == 0)
            endDrain(requestor); // refused after all
        else
            drainAnswered(requestor, true);
        return;
    }
    if (m_step == Step::Idle || requestor != m_window || selection != m_selection ||
        target != m_asked || m_assembly.inPieces() || m_reading.active)
        return; // an answer to another request
    if (property == 0) {
        m_outstanding = m_piecesOutstanding = false;
        end(-1, {}); // refused
        return;
    }
    startPropertyRead();
}

void SelectionTransfer::propertyChanged(Window window)
{
    if (m_drain && window == m_drain->window) {
        if (m_drain->inPieces)
            drainAnswered(window, false); // the next piece
        return;
    }
    if (m_step != Step::Idle && m_assembly.inPieces() && !m_reading.active && window == m_window)
        startPropertyRead(); // the next piece
}

void SelectionTransfer::patienceOver(Window window)
{
    if (window != readPatience)
        endDrain(window);
    else if (m_step != Step::Idle)
        end(-1, {});
}

void SelectionTransfer::connectionBroken()
{
    if (m_step != Step::Idle)
        end(-1, {});
}

void SelectionTransfer::startPropertyRead()
{
    // The property's type and size first, without its value.
    const auto head = m_peer.head(m_window);
    if (!head) {
        end(-1, {});
        return;
    }
    if (!m_assembly.inPieces() && head->type == m_incr) {
        m_piecesOutstanding = true;
        // The property holds the least the whole answer will be: where that is already beyond
        // what the read takes, no piece is taken in at all; a drain takes them to their end.
        const auto least = m_peer.piece(m_window, 0, 1);
        std::uint32_t bound = 0;
        if (least && least->bytes.size() == 4)
            std::memcpy(&bound, least->bytes.constData(), 4);
        if (m_assembly.toRead(qsizetype(bound)) < 0) {
            end(-1, {});
            return;
        }
        // Taking the property away tells the holder to send the first piece.
        m_assembly.begin(true);
        m_peer.deleteProperty(m_window);
        m_peer.startPatience(readPatience);
        return;
    }
    const qsizetype wanted = m_assembly.toRead(qsizetype(head->bytes));
    if (wanted < 0) {
        m_peer.deleteProperty(m_window);
        end(-1, {});
        return;
    }
    // The holder has answered; reading what it sent is the reader's own time.
    m_peer.stopPatience(readPatience);
    m_reading.active = true;
    m_reading.offered = head->bytes;
    m_reading.offset = 0;
    m_reading.remaining = std::uint32_t(wanted);
    m_reading.value.clear();
    m_reading.value.reserve(wanted);
    readNextPiece();
}

void SelectionTransfer::readNextPiece()
{
    if (!m_reading.active)
        return;
    const std::uint32_t units = std::min(pieceUnits, (m_reading.remaining + 3) / 4);
    const auto piece = m_peer.piece(m_window, m_reading.offset, units);
    if (!piece) {
        end(-1, {});
        return;
    }
    const auto length = std::uint32_t(piece->bytes.size());
    const std::uint32_t kept = std::min(length, m_reading.remaining);
    m_reading.value.append(piece->bytes.constData(), qsizetype(kept));
    m_reading.offset += units;
    m_reading.remaining -= kept;
    if (m_reading.remaining > 0 && piece->bytesAfter > 0 && length > 0) {
        m_peer.readLater(); // the rest after the window has had its turn
        return;
    }
    // Taking the property away also tells a holder sending in pieces to go on.
    m_peer.deleteProperty(m_window);
    m_reading.active = false;
    propertyRead(std::exchange(m_reading.value, {}), m_reading.offered);
}

void SelectionTransfer::propertyRead(QByteArray value, std::uint32_t offered)
{
    const bool inPieces = m_assembly.inPieces();
    if (!m_assembly.add(value)) {
        m_peer.startPatience(readPatience); // the next piece
        return;
    }
    // One property, or the empty piece (the holder's, not one the cap left nothing of), ends
    // the holder's answer; pieces cut at the cap go on, and are taken to their end on the
    // window of their own once the read moves on.
    if (!inPieces || offered == 0)
        m_outstanding = m_piecesOutstanding = false;
    received(m_assembly.take());
}

void SelectionTransfer::received(const QByteArray &data)
{
    if (m_step == Step::Formats) {
        // The holder's formats; the first wanted one it offers is asked for, and no other.
        m_chosen = chooseFormat(data, m_wanted);
        if (m_chosen < 0) {
            end(-1, {}); // none of them
            return;
        }
        m_step = Step::Data;
        ask(m_wanted[std::size_t(m_chosen)]);
        return;
    }
    end(m_chosen, data);
}

void SelectionTransfer::end(qsizetype format, const QByteArray &data)
{
    cancel();
    m_peer.ended(format, data);
}

void SelectionTransfer::drain(Window window, bool inPieces)
{
    // One at a time: a holder that keeps sending to an earlier window is left, so that pastes
    // from a holder that never stops do not add up.
    if (m_drain)
        endDrain(m_drain->window);
    // Its own patience: a holder that stops sending ends the drain as it ends a read.
    m_drain = Drain{window, inPieces, 0, m_peer.clockMs()};
    m_peer.startPatience(window);
}

void SelectionTransfer::drainAnswered(Window window, bool notified)
{
    // Only the type and size are asked for: what is beyond the cap is never read.
    const auto head = m_peer.head(window);
    if (!head) {
        endDrain(window);
        return;
    }
    if (head->type == 0)
        return; // a piece already taken away
    // A holder past the drain's bounds is left, its piece not taken: it would send for ever.
    m_drain->bytes += head->bytes;
    if (m_drain->bytes > drainLargest || m_peer.clockMs() - m_drain->began > m_drainMs) {
        endDrain(window);
        return;
    }
    m_peer.deleteProperty(window);
    bool &inPieces = m_drain->inPieces;
    if (notified && head->type == m_incr) {
        inPieces = true; // taking the property away asked for the first piece
        m_peer.startPatience(window);
    } else if (inPieces && head->bytes > 0) {
        m_peer.startPatience(window); // and for the next one
    } else {
        endDrain(window); // one property, or the empty piece that ends the pieces
    }
}

void SelectionTransfer::endDrain(Window window)
{
    if (!m_drain || m_drain->window != window)
        return;
    m_drain.reset();
    m_peer.stopPatience(window);
    m_peer.destroyWindow(window);
}

} // namespace desktop
