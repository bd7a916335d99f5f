// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/clipboard/x11_clipboard.h"

#include "platform/desktop/x11/x11_connection.h"
#include "platform/failure/failure.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace desktop {
namespace {

using xcb::take;

// The most of a property taken in one request, in the protocol's 32-bit units: a request for
// more would keep the window waiting for the server to send it all.
constexpr std::uint32_t pieceUnits = 64 * 1024;

} // namespace

X11ClipboardReader::X11ClipboardReader(const QByteArray &selection, const QList<QByteArray> &wanted,
                                       qsizetype largest, Oversize oversize, int patienceMs,
                                       QObject *parent)
    : QObject(parent), m_assembly(largest, oversize)
{
    m_connection = xcb::connectToQtDisplay();
    if (!m_connection)
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    // Every atom asked for at once: one round trip to the server.
    QList<QByteArray> names = {selection, "TARGETS", "INCR", "MIRVAL_CLIPBOARD"};
    names.append(wanted);
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &atomName : names)
        cookies.push_back(
            xcb_intern_atom(m_connection, 0, std::uint16_t(atomName.size()), atomName.constData()));
    std::vector<xcb_atom_t> atoms;
    for (const auto &cookie : cookies) {
        const auto reply = take(&xcb_intern_atom_reply, m_connection, cookie);
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    m_selection = atoms[0];
    m_targets = atoms[1];
    m_incr = atoms[2];
    m_property = atoms[3];
    m_wanted.assign(atoms.begin() + 4, atoms.end());

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this,
            [this] { handleAnswer([&] { readEvents(); }); });
    m_patience.setSingleShot(true);
    m_patience.setTimerType(Qt::PreciseTimer); // never early
    m_patience.setInterval(patienceMs);
    connect(&m_patience, &QTimer::timeout, this,
            [this] { failure::attempt([&] { end(-1, {}); }, "the clipboard's holder too slow"); });
    m_nextPiece.setSingleShot(true);
    m_nextPiece.setInterval(0);
    connect(&m_nextPiece, &QTimer::timeout, this,
            [this] { handleAnswer([&] { readNextPiece(); }); });
}

template<typename Steps> void X11ClipboardReader::handleAnswer(Steps &&steps)
{
    // An answer that cannot be taken (an allocation for a huge one, say) ends the read without
    // data, as a refusal does.
    if (!failure::attempt(std::forward<Steps>(steps)))
        failure::attempt([&] { end(-1, {}); });
}

X11ClipboardReader::~X11ClipboardReader()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11ClipboardReader::read()
{
    cancel();
    const auto owner = take(&xcb_get_selection_owner_reply, m_connection,
                            xcb_get_selection_owner(m_connection, m_selection));
    if (!owner || owner->owner == XCB_NONE) {
        end(-1, {});
        return;
    }
    // A window of this read's own: whatever a holder still sends for an earlier read goes to
    // the earlier window and is not taken for this one's answer.
    newWindow();
    m_step = Step::Formats;
    ask(m_targets);
    // Events that came in with the owner's reply are already queued.
    QTimer::singleShot(0, this, [this] { handleAnswer([&] { readEvents(); }); });
}

void X11ClipboardReader::cancel()
{
    handOver();
    m_step = Step::Idle;
    m_patience.stop();
    m_nextPiece.stop();
    m_reading = {};
    m_assembly.begin(false);
    m_chosen = -1;
}

void X11ClipboardReader::handOver()
{
    const bool inPieces = std::exchange(m_piecesOutstanding, false);
    if (!std::exchange(m_outstanding, false) || !m_window)
        return;
    // A piece not yet taken is taken away, so that a holder sending in pieces goes on.
    if (inPieces) {
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
    }
    drain(std::exchange(m_window, 0), inPieces);
}

void X11ClipboardReader::newWindow()
{
    if (m_window)
        xcb_destroy_window(m_connection, m_window);
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
}

void X11ClipboardReader::ask(xcb_atom_t target)
{
    handOver(); // an answer cut short goes on on its own window
    if (!m_window)
        newWindow();
    m_outstanding = true;
    m_asked = target;
    m_assembly.begin(false);
    xcb_convert_selection(m_connection, m_window, m_selection, target, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    m_patience.start();
}

void X11ClipboardReader::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection) && m_step != Step::Idle)
        end(-1, {});
}

void X11ClipboardReader::handle(const xcb_generic_event_t *event)
{
    if (drainEvent(event))
        return;
    if (m_step == Step::Idle)
        return;
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_window || notify->selection != m_selection ||
            notify->target != m_asked || m_assembly.inPieces() || m_reading.active)
            return; // an answer to another request
        if (notify->property == XCB_NONE) {
            m_outstanding = m_piecesOutstanding = false;
            end(-1, {}); // refused
            return;
        }
        startPropertyRead();
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (m_assembly.inPieces() && !m_reading.active && change->window == m_window &&
            change->atom == m_property && change->state == XCB_PROPERTY_NEW_VALUE)
            startPropertyRead(); // the next piece
        return;
    }
    default:
        return;
    }
}

void X11ClipboardReader::startPropertyRead()
{
    // The property's type and size first, without its value.
    const auto head = take(
        &xcb_get_property_reply, m_connection,
        xcb_get_property(m_connection, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    if (!head) {
        end(-1, {});
        return;
    }
    if (!m_assembly.inPieces() && head->type == m_incr) {
        // Deleting the property tells the holder to send the first piece.
        m_assembly.begin(true);
        m_piecesOutstanding = true;
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        m_patience.start();
        return;
    }
    const qsizetype wanted = m_assembly.toRead(qsizetype(head->bytes_after));
    if (wanted < 0) {
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        end(-1, {});
        return;
    }
    // The holder has answered; reading what it sent is the reader's own time.
    m_patience.stop();
    m_reading.active = true;
    m_reading.offset = 0;
    m_reading.remaining = std::uint32_t(wanted);
    m_reading.value.clear();
    m_reading.value.reserve(wanted);
    readNextPiece();
}

void X11ClipboardReader::readNextPiece()
{
    if (!m_reading.active)
        return;
    const std::uint32_t units = std::min(pieceUnits, (m_reading.remaining + 3) / 4);
    const auto piece = take(&xcb_get_property_reply, m_connection,
                            xcb_get_property(m_connection, 0, m_window, m_property,
                                             XCB_GET_PROPERTY_TYPE_ANY, m_reading.offset, units));
    if (!piece) {
        end(-1, {});
        return;
    }
    const auto length = std::uint32_t(xcb_get_property_value_length(piece.get()));
    const std::uint32_t kept = std::min(length, m_reading.remaining);
    m_reading.value.append(static_cast<const char *>(xcb_get_property_value(piece.get())),
                           qsizetype(kept));
    m_reading.offset += units;
    m_reading.remaining -= kept;
    if (m_reading.remaining > 0 && piece->bytes_after > 0 && length > 0) {
        m_nextPiece.start(); // the rest after the window has had its turn
        return;
    }
    // Deleting the property also tells a holder sending in pieces to go on.
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_flush(m_connection);
    m_reading.active = false;
    propertyRead(std::exchange(m_reading.value, {}));
}

void X11ClipboardReader::propertyRead(QByteArray value)
{
    const bool inPieces = m_assembly.inPieces();
    if (!m_assembly.add(value)) {
        m_patience.start(); // the next piece
        return;
    }
    // One property, or the empty piece, ends the holder's answer; pieces cut at the cap go on,
    // and are taken to their end on the window of their own once the read moves on.
    if (!inPieces || value.isEmpty())
        m_outstanding = m_piecesOutstanding = false;
    received(m_assembly.take());
}

void X11ClipboardReader::received(const QByteArray &data)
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

void X11ClipboardReader::drain(xcb_window_t window, bool inPieces)
{
    // Its own patience: a holder that stops sending ends the drain as it ends a read.
    auto *patience = new QTimer(this);
    patience->setSingleShot(true);
    patience->setInterval(m_patience.interval());
    connect(patience, &QTimer::timeout, this, [this, window] {
        failure::attempt([&] { endDrain(window); }, "the clipboard's holder too slow");
    });
    patience->start();
    m_drains.insert(window, {patience, inPieces});
}

bool X11ClipboardReader::drainEvent(const xcb_generic_event_t *event)
{
    xcb_window_t window = 0;
    bool answered = false;
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        window = notify->requestor;
        if (!m_drains.contains(window))
            return false;
        if (notify->property == XCB_NONE) {
            endDrain(window); // refused after all
            return true;
        }
        answered = true;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        window = change->window;
        if (!m_drains.contains(window))
            return false;
        if (change->atom != m_property || change->state != XCB_PROPERTY_NEW_VALUE ||
            !m_drains.value(window).inPieces)
            return true; // its answer comes with the notification
        break;
    }
    default:
        return false;
    }
    // Only the type and size are asked for: what is beyond the cap is never read.
    const auto head = take(
        &xcb_get_property_reply, m_connection,
        xcb_get_property(m_connection, 0, window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    if (!head) {
        endDrain(window);
        return true;
    }
    if (head->type == XCB_NONE)
        return true; // a piece already taken away
    xcb_delete_property(m_connection, window, m_property);
    xcb_flush(m_connection);
    Drain &drain = m_drains[window];
    if (answered && head->type == m_incr) {
        drain.inPieces = true; // taking the property away asked for the first piece
        drain.patience->start();
    } else if (drain.inPieces && head->bytes_after > 0) {
        drain.patience->start(); // and for the next one
    } else {
        endDrain(window); // one property, or the empty piece that ends the pieces
    }
    return true;
}

void X11ClipboardReader::endDrain(xcb_window_t window)
{
    const auto drain = m_drains.find(window);
    if (drain == m_drains.end())
        return;
    drain->patience->deleteLater();
    m_drains.erase(drain);
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
}

void X11ClipboardReader::end(qsizetype format, const QByteArray &data)
{
    cancel();
    emit finished(format, data);
}

} // namespace desktop
